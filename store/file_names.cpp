/*
 * Adds a default extension to a file name whose last '/'-separated component has no dot.
 */
#include "store/file_names.h"

namespace zolm::store {

std::string with_extension(const std::string& name, const char* extension) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (name.find('.', base) != std::string::npos) return name;
  return name + extension;
}

}  // namespace zolm::store
