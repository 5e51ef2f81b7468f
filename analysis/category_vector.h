// The first step of SC09: the count of each of the 224 subject categories in
// the category table `wc`, kept in `wc10` and written as the vertex vector
// "wc10.vec" through the echo file.
#pragma once

#include <array>
#include <string_view>

namespace zolm {

struct RunContext;

// The category names, upper case, in strictly ascending byte order (so list
// order, record order of `wc10` and the order `sc` coincide).
inline constexpr int kCategoryCount = 224;
extern const std::array<std::string_view, kCategoryCount> kCategoryNames;

// Builds `wc10` with its order `sc`, counts every `wc` row for the first name
// that begins with its value (trailing blanks removed, a-z upper-cased), writes
// "wc10.vec" and ends with the full reset.
void write_category_vector(RunContext& ctx);

}  // namespace zolm
