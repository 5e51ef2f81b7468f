/*
 * Stores working variables in a map keyed by the upper-cased name, so every lookup, set and
 * release ignores case.
 */
#include "runtime/variables.h"

#include "core/text.h"

namespace zolm {

std::string Variables::key(std::string_view name) {
  std::string k(name);
  make_upper(k);
  return k;
}

const Value* Variables::find(std::string_view name) const {
  auto it = values_.find(key(name));
  return it == values_.end() ? nullptr : &it->second;
}

Value Variables::get(std::string_view name) const {
  const Value* v = find(name);
  return v ? *v : Value{};
}

// The kept name is upper-cased too; if no variable has it, every variable is released.
void Variables::release_all_except(std::string_view keep) {
  std::string k = key(keep);
  for (auto it = values_.begin(); it != values_.end();) {
    if (it->first == k) {
      ++it;
    } else {
      it = values_.erase(it);
    }
  }
}

}  // namespace zolm
