#include "import/pass2_long_fields.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"
#include "import/field_read.h"
#include "import/line_table.h"
#include "import/open_emptied.h"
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
// left a fragment as the last one.
constexpr JoinedField kJoinedFields[] = {
    {"TI ", "TI", 254}, {"SC ", "SC", 254}, {"WC ", "WC", 254}, {"ID ", "ID", 254}, {"DE ", "DE", 254},
    {"FU ", "FU", 254}, {"FX ", "FX", 254}, {"SO ", "SO", 154}, {"AB ", "AB", 0},
};

// The people tags and the work areas of their tables.
struct PeopleTag {
  std::string_view tag;
  int area;
};

constexpr PeopleTag kPeopleTags[] = {{"AU ", 3}, {"AF ", 4}, {"EM ", 5}};

constexpr int kCoreArea = 2;

// The pass's working variables.
struct Pass2 {
  store::WorkAreas& areas;
  LineTable& line;
  std::string vnr;  // key of the current article
};

// Writes the joined text (its first `width` characters) into the article's
// record and comes back to the line table.
void write_joined(store::WorkAreas& areas, const JoinedField& f, const std::string& joined) {
  areas.select(kCoreArea);
  store::write_field(areas, f.field, Value::of_text(f.width == 0 ? joined : joined.substr(0, f.width)));
  areas.select(1);
}

// The tagged line and its continuation lines, each without its trailing
// blanks and separated by one blank; the field is written after every line.
// The line that ends the join stays current.
void join(store::WorkAreas& areas, LineTable& line, const JoinedField& f) {
  std::string joined = line.text();
  write_joined(areas, f, joined);
  areas.skip(1);
  while (line.tag() == kContinuationTag && !areas.eof()) {
    areas.services().keyboard.check();
    joined.resize(trim_right(joined).size());
    joined += ' ';
    joined += line.text();
    write_joined(areas, f, joined);
    areas.skip(1);
  }
}

void append_person(Pass2& p, int area, const std::string& auv, std::int64_t n) {
  store::WorkAreas& areas = p.areas;
  areas.select(area);
  store::append_blank(areas);
  store::write_field(areas, "AU", Value::of_text(auv.substr(0, 80)));
  store::write_field(areas, "NR", Value::of_text(p.vnr));
  store::write_field(areas, "AUNR", Value::of_whole(n));
  areas.select(1);
}

// One row per physical line of the tag, numbered from 1 (the tagged line).
// The line that ends the list stays current.
void list_people(Pass2& p, int area) {
  store::WorkAreas& areas = p.areas;
  LineTable& line = p.line;
  std::int64_t n = 1;
  append_person(p, area, std::string(trim_right(line.text())), n);
  areas.skip(1);
  while (line.tag() == kContinuationTag && !areas.eof()) {
    areas.services().keyboard.check();
    ++n;
    append_person(p, area, std::string(trim_right(line.text())), n);
    areas.skip(1);
  }
}

const JoinedField* joined_field(std::string_view tag) {
  for (const JoinedField& f : kJoinedFields) {
    if (f.tag == tag) return &f;
  }
  return nullptr;
}

const PeopleTag* people_tag(std::string_view tag) {
  for (const PeopleTag& t : kPeopleTags) {
    if (t.tag == tag) return &t;
  }
  return nullptr;
}

}  // namespace

void fill_long_fields_and_people(store::WorkAreas& areas) {
  areas.select(1);
  areas.use("data");
  LineTable line(areas);
  Pass2 p{areas, line, {}};
  areas.select(kCoreArea);
  areas.use("core");
  open_emptied(areas, 3, "au");
  open_emptied(areas, 4, "af");
  open_emptied(areas, 5, "em");

  areas.select(1);
  store::locate(areas, "MAIN", [&] { return line.tag().find("PT") != std::string::npos; });
  areas.skip(1);
  areas.select(kCoreArea);
  p.vnr = read_field_text(areas, "NR");
  areas.select(1);

  while (!areas.eof()) {
    areas.services().keyboard.check();
    const std::string tag = line.tag();
    if (tag == "PT ") {
      areas.select(kCoreArea);
      areas.skip(1);
      p.vnr = read_field_text(areas, "NR");
      areas.select(1);
      areas.skip(1);
    } else if (const JoinedField* f = joined_field(tag)) {
      join(areas, line, *f);
    } else if (const PeopleTag* t = people_tag(tag)) {
      list_people(p, t->area);
    } else {
      areas.skip(1);
    }
  }

  areas.select(4);
  store::create_index(areas, "au", "au", store::KeyFunction::field("au"));
}

}  // namespace zolm
