// Working variables: named values, matched without regard to case.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/value.h"

namespace zolm {

class Variables {
 public:
  bool exists(std::string_view name) const { return values_.count(key(name)) != 0; }
  // The variable's value, or nullptr when it does not exist.
  const Value* find(std::string_view name) const;
  // The variable's value; an empty text when it does not exist.
  Value get(std::string_view name) const;
  void set(std::string_view name, Value value) { values_[key(name)] = std::move(value); }
  void release(std::string_view name) { values_.erase(key(name)); }
  // Releases every variable but the one named.
  void release_all_except(std::string_view keep);
  std::size_t size() const { return values_.size(); }

 private:
  static std::string key(std::string_view name);
  std::map<std::string, Value> values_;  // keys in upper case
};

}  // namespace zolm
