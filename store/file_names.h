// File names as the table operations form them.
#pragma once

#include <string>

namespace zolm::store {

// "data" -> "data.dbf"; a name whose last path component has an extension
// keeps it.
std::string with_extension(const std::string& name, const char* extension);

}  // namespace zolm::store
