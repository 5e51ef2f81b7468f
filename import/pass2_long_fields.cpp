#include "import/pass2_long_fields.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "import/line_table.h"
#include "import/open_emptied.h"
#include "runtime/names.h"
#include "store/area_selection.h"
#include "store/order_commands.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

// A field joined over its tag's line and the continuation lines after it,
// keeping its first `width` characters; width 0 is the memo `AB`, which keeps
// the whole text.
struct JoinedField {
  std::string_view tag;
  std::string_view field;
  std::size_t width;
};

// "DE " is joined like "ID ": author keywords often run over several lines,
// and keeping only the first line (as pass 1 writes it) lost many of them and
// left a fragment as the last one. "RP " likewise: a reprint line that names
// several corresponding authors is longer than one piece of the normaliser,
// and pass 1 kept only its first piece.
constexpr JoinedField kJoinedFields[] = {
    {"TI ", "TI", 254}, {"SC ", "SC", 254}, {"WC ", "WC", 254}, {"ID ", "ID", 254},
    {"DE ", "DE", 254}, {"RP ", "RP", 254}, {"FU ", "FU", 254}, {"FX ", "FX", 254},
    {"SO ", "SO", 154}, {"AB ", "AB", 0},
};

// Where pass 2's tables stand (the line table and `core` as in every walk).
enum Pass2Area : int { kAuArea = 3, kAfArea = 4, kEmArea = 5 };

// The people tags and the work areas of their tables.
struct PeopleTag {
  std::string_view tag;
  int area;
};

constexpr PeopleTag kPeopleTags[] = {{"AU ", kAuArea}, {"AF ", kAfArea}, {"EM ", kEmArea}};

// What the pass works with: the areas, the line table, the fields it writes
// and its working variable VNR.
struct Pass2 {
  explicit Pass2(store::WorkAreas& a) : areas(a), line(a), walk(a, line) {
    for (const JoinedField& f : kJoinedFields) joined.emplace_back(f.field);
  }

  store::WorkAreas& areas;
  LineTable line;
  ArticleWalk walk;                // its key is VNR, the current article's
  std::vector<NamedField> joined;  // the fields of kJoinedFields, in order
  NamedField nr{"NR"};             // of the people tables
  NamedField au{"AU"};
  NamedField aunr{"AUNR"};
};

// Writes the joined text (its first `width` characters, never part of a
// UTF-8 character) into the article's record and comes back to the line
// table.
void write_joined(Pass2& p, std::size_t field, const std::string& joined) {
  const std::size_t width = kJoinedFields[field].width;
  store::AreaSelection core(p.areas, kCoreArea);
  p.joined[field].write(p.areas, Value::of_text(width == 0 ? joined : std::string(cut_to_width(joined, width))));
}

// The tagged line and its continuation lines, each without its trailing
// blanks and separated by one blank; where the text joined so far ends in the
// normaliser's marker "|||" (once its trailing blanks are cut), the next
// line's whole text takes the place of the marker instead, so that a line
// the normaliser broke comes back as the export wrote it. The field is
// written once, when the join ends: every store of the memo `AB` takes new
// blocks, and a store per line left a memo file that grew with the square of
// an abstract's length. The line that ends the join stays current.
void join(Pass2& p, std::size_t field) {
  store::WorkAreas& areas = p.areas;
  LineTable& line = p.line;
  std::string joined(line.text());
  areas.skip(1);
  while (line.tag() == kContinuationTag && !areas.eof()) {
    areas.services().keyboard.check();
    joined.resize(trim_right(joined).size());
    if (joined.ends_with(kContinuationMarker)) {
      joined.resize(joined.size() - kContinuationMarker.size());
    } else {
      joined += ' ';
    }
    joined += line.text();
    areas.skip(1);
  }
  write_joined(p, field, joined);
}

void append_person(Pass2& p, int area, std::string_view auv, std::int64_t n) {
  store::WorkAreas& areas = p.areas;
  store::AreaSelection people(areas, area);
  store::append_blank(areas);
  p.au.write(areas, Value::of_text(std::string(cut_to_width(auv, 80))));
  p.nr.write(areas, Value::of_text(p.walk.key()));
  p.aunr.write(areas, Value::of_whole(n));
}

// One row per physical line of the tag, numbered from 1 (the tagged line).
// The line that ends the list stays current.
void list_people(Pass2& p, int area) {
  store::WorkAreas& areas = p.areas;
  LineTable& line = p.line;
  std::int64_t n = 1;
  append_person(p, area, trim_right(line.text()), n);
  areas.skip(1);
  while (line.tag() == kContinuationTag && !areas.eof()) {
    areas.services().keyboard.check();
    ++n;
    append_person(p, area, trim_right(line.text()), n);
    areas.skip(1);
  }
}

// The index of the tag in kJoinedFields, or none.
std::optional<std::size_t> joined_field(std::string_view tag) {
  for (std::size_t i = 0; i < std::size(kJoinedFields); ++i) {
    if (kJoinedFields[i].tag == tag) return i;
  }
  return std::nullopt;
}

const PeopleTag* people_tag(std::string_view tag) {
  for (const PeopleTag& t : kPeopleTags) {
    if (t.tag == tag) return &t;
  }
  return nullptr;
}

}  // namespace

void fill_long_fields_and_people(store::WorkAreas& areas) {
  Pass2 p(areas);
  LineTable& line = p.line;

  areas.select(kLineTableArea);
  areas.use("data");
  areas.select(kCoreArea);
  areas.use("core");
  open_emptied(areas, kAuArea, "au");
  open_emptied(areas, kAfArea, "af");
  open_emptied(areas, kEmArea, "em");

  p.walk.start(FirstArticle::kTagHoldsPT);
  while (!areas.eof()) {
    areas.services().keyboard.check();
    const std::string_view tag = line.tag();
    if (tag == kArticleStartTag) {
      p.walk.next_article();
    } else if (tag == kContinuationTag) {
      areas.skip(1);  // a line of a tag this pass does not read
    } else if (const std::optional<std::size_t> field = joined_field(tag)) {
      join(p, *field);
    } else if (const PeopleTag* t = people_tag(tag)) {
      list_people(p, t->area);
    } else {
      areas.skip(1);
    }
  }

  areas.select(kAfArea);
  store::create_index(areas, "au", "au", store::KeyFunction::field("au"));
}

}  // namespace zolm
