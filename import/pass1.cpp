#include "import/pass1.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_text.h"
#include "core/text.h"
#include "import/line_table.h"
#include "import/open_emptied.h"
#include "runtime/names.h"
#include "store/area_selection.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

// The one-line tags, in the order pass 1 writes their fields.
enum Tag { LA, DT, PY, SN, PU, TC, BP, EP, PG, J9, PD, VL, IS, UT, RP, DE, NREF, kTagCount };

struct OneLineField {
  std::string_view tag;    // compared exactly with FIELDN
  std::string_view field;  // the `core` field it fills
  bool number;             // written as the text's value (VAL)
};

constexpr std::array<OneLineField, kTagCount> kFields = {{
    {"LA ", "LA", false},
    {"DT ", "DT", false},
    {"PY ", "PY", false},
    {"SN ", "SN", false},
    {"PU ", "PU", false},
    {"TC ", "TC", true},
    {"BP ", "BP", false},
    {"EP ", "EP", false},
    {"PG ", "PG", false},
    {"J9 ", "J9", false},
    {"PD ", "PD", false},
    {"VL ", "VL", false},
    {"IS ", "IS", false},
    {"UT ", "UT", false},
    {"RP ", "RP", false},
    {"DE ", "DE", false},
    {"NR ", "NREF", true},
}};

int tag_index(std::string_view tag) {
  // Most lines are continuation lines, and no tag of the table begins with a
  // blank.
  if (tag.empty() || tag[0] == ' ') return -1;
  for (int i = 0; i < kTagCount; ++i) {
    if (kFields[i].tag == tag) return i;
  }
  return -1;
}

// "n" followed by the article number's digits.
std::string article_key(long long number) {
  std::string key = "n";
  key += std::to_string(number);
  return key;
}

}  // namespace

void build_article_table(store::WorkAreas& areas) {
  Services& services = areas.services();

  open_emptied(areas, kCoreArea, "core");

  areas.select(kLineTableArea);
  areas.use("data");
  LineTable line(areas);
  areas.go_top();
  long long number = 1;

  // Pass 1 makes `core`'s rows, so it numbers the articles itself instead of
  // taking their keys from `core` as the later walks do.
  find_first_article(areas, line, FirstArticle::kTagHoldsPT);
  areas.skip(1);

  std::array<std::string, kTagCount> text;
  std::vector<NamedField> fields;
  for (const OneLineField& f : kFields) fields.emplace_back(f.field);
  while (!areas.eof()) {
    services.keyboard.check();
    text.fill(" ");
    for (;;) {
      const std::string_view tag = line.tag();
      if (tag == kArticleStartTag || areas.eof()) break;
      const int i = tag_index(tag);
      if (i >= 0) text[i] = line.text();
      areas.skip(1);
    }

    {
      store::AreaSelection core(areas, kCoreArea);
      store::append_blank(areas);
      for (int i = 0; i < kTagCount; ++i) {
        if (i == NREF) store::write_field(areas, "NR", Value::of_text(article_key(number)));
        const OneLineField& f = kFields[i];
        if (!f.number) {
          // The first characters that fit the field, never part of a character.
          fields[static_cast<std::size_t>(i)].write_text(areas, text[i]);
        } else if (i == TC) {
          store::write_field(areas, f.field, text_to_number(text[i]));
        } else {
          store::write_field(areas, f.field, text_to_number(trim_both(text[i])));
        }
      }
    }

    if (line.tag() != kArticleStartTag) break;
    ++number;
    areas.skip(1);
  }
}

}  // namespace zolm
