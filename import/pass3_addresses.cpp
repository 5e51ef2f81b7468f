#include "import/pass3_addresses.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/number_text.h"
#include "core/text.h"
#include "import/csau.h"
#include "import/field_read.h"
#include "import/line_table.h"
#include "import/open_emptied.h"
#include "store/order_commands.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

constexpr int kCoreArea = 2;
constexpr int kCsArea = 5;
constexpr std::int64_t kReprintNumber = 999;

void remove_markers(std::string& text) {
  for (std::size_t at = text.find(kContinuationMarker); at != std::string::npos;
       at = text.find(kContinuationMarker, at)) {
    text.erase(at, kContinuationMarker.size());
  }
}

void append_trimmed(std::string& to, std::string_view text) { to += trim_right(text); }

// Whether CSAU runs for the text before an address's first "]": a list with a
// ";", and also a bracketed list that names a single author, so that the
// many addresses of one author are linked too.
bool names_an_author(std::string_view vcsau) {
  return contains(vcsau, ";") || (vcsau.starts_with('[') && !trim_both(vcsau.substr(1)).empty());
}

void append_address(store::WorkAreas& areas, std::string_view cs, std::int64_t csnr, const std::string& vnr) {
  areas.select(kCsArea);
  store::append_blank(areas);
  store::write_field(areas, "CS", Value::of_text(std::string(cs)));
  store::write_field(areas, "CSNR", Value::of_whole(csnr));
  store::write_field(areas, "NR", Value::of_text(vnr));
  areas.select(1);
}

// One address, from its line on. The pieces the normaliser broke it into are
// joined without anything between them. A join never takes an article start
// line, and the address's lines are skipped but never an article start line
// or a reprint line.
void read_address(store::WorkAreas& areas, LineTable& line, CsauVariables& v) {
  const std::string text = line.text();
  std::string datav(trim_right(text));
  bool stopped_on_next_line = false;  // the join ended at a line it did not take

  if (contains(datav, "[")) {
    if (contains(text, kContinuationMarker)) {
      areas.skip(1);
      while (contains(line.text(), kContinuationMarker) && line.tag() == kContinuationTag && !areas.eof()) {
        append_trimmed(datav, line.text());
        areas.skip(1);
      }
      // The last piece; the line stays current.
      if (!contains(line.text(), "[") && line.tag() == kContinuationTag) {
        append_trimmed(datav, line.text());
      }
      remove_markers(datav);
    }
    const std::size_t bracket = datav.find(']');
    v.vcsau = bracket == std::string::npos ? std::string() : datav.substr(0, bracket);
    if (names_an_author(v.vcsau)) CSAU(areas, v);
    if (bracket != std::string::npos) datav.erase(0, bracket + 1);
    datav = std::string(trim_both(datav));
  } else if (contains(datav, kContinuationMarker)) {
    areas.skip(1);
    if (line.tag() != "PT ") {
      // The first further piece, whatever its tag; then every piece after
      // one that itself ends in the marker.
      std::string piece(trim_right(line.text()));
      datav += piece;
      while (piece.ends_with(kContinuationMarker)) {
        areas.skip(1);
        if (line.tag() != kContinuationTag || areas.eof()) {
          stopped_on_next_line = true;
          break;
        }
        piece = trim_right(line.text());
        datav += piece;
      }
    }
    remove_markers(datav);
  }

  append_address(areas, trim_left(datav), v.n, v.vnr);
  const std::string tag = line.tag();
  if (!stopped_on_next_line && tag != "RP " && tag != "PT ") areas.skip(1);
}

// The reprint address: the "RP " line and every line after it whose tag
// begins with two blanks, the author part up to ")" cut off, a country
// repeated at the end dropped; a row with the number 999 unless nothing
// address-like is left.
void read_reprint(store::WorkAreas& areas, LineTable& line, const CsauVariables& v) {
  std::string datav(trim_right(line.text()));
  areas.skip(1);
  while (line.tag().starts_with("  ") && !areas.eof()) {
    if (!datav.ends_with(kContinuationMarker)) datav += ' ';
    append_trimmed(datav, line.text());
    areas.skip(1);
  }
  remove_markers(datav);

  if (const std::int64_t paren = first_position(")", datav); paren > 0) {
    datav = std::string(substring(datav, paren + 3));
  }

  const std::int64_t p = last_position(",", datav);
  if (p > 0) {
    const std::string vcountry(trim_left(substring(datav, p + 1)));
    const auto l = static_cast<std::int64_t>(vcountry.size());
    const std::string_view vcountry2 = substring(datav, p - l, l);
    if (vcountry2 == vcountry && !contains(upper(vcountry), "LUXEMB")) {
      datav = std::string(trim_right(substring(datav, 1, p - l - 1))) + " " + vcountry;
    }
  } else if (!contains(upper(datav), "LUXEMB")) {
    std::string shifted(" ");
    shifted += trim_left(datav);
    datav = std::move(shifted);
  }

  if (!trim_right(datav).empty() && static_cast<unsigned char>(datav[0]) > ' ') {
    append_address(areas, datav, kReprintNumber, v.vnr);
  }
}

// The element of an address before its last comma, from just after the
// comma before it; empty without a comma.
std::string element_before_last_comma(std::string_view cs) {
  const std::int64_t last = last_position(",", cs);
  if (last == 0) return {};
  const std::string_view before = substring(cs, 1, last - 1);
  const std::int64_t previous = last_position(",", before);
  return std::string(previous > 0 ? substring(before, previous + 1) : before);
}

}  // namespace

void read_addresses(store::WorkAreas& areas) {
  CsauVariables v;  // VCSAU, VNR and N: read by CSAU

  areas.select(1);
  areas.use("data");
  LineTable line(areas);
  areas.select(kCoreArea);
  areas.use("core");
  open_emptied(areas, kCsArea, "cs");
  open_emptied(areas, 3, "csau");
  areas.select(8);
  areas.use("af");
  store::create_index(areas, "au8", "au", store::KeyFunction::field("au"));
  areas.select(9);
  areas.use("au");
  store::create_index(areas, "au9", "upper(au)", store::KeyFunction::upper(store::KeyFunction::field("au")));

  areas.select(1);
  store::locate(areas, "MAIN", [&] { return line.tag() == "PT "; });
  areas.select(kCoreArea);
  v.vnr = read_field_text(areas, "NR");
  areas.select(1);
  areas.skip(1);

  while (!areas.eof()) {
    areas.services().keyboard.check();
    const std::string tag = line.tag();
    if (tag == "PT ") {
      areas.select(kCoreArea);
      areas.skip(1);
      v.n = 0;
      v.vnr = read_field_text(areas, "NR");
      areas.select(1);
      areas.skip(1);
    } else if (tag == "C1 ") {
      v.n = 1;
      read_address(areas, line, v);
      while (line.tag() == kContinuationTag && !areas.eof()) {
        areas.services().keyboard.check();
        ++v.n;
        read_address(areas, line, v);
      }
    } else if (tag == "RP ") {
      read_reprint(areas, line, v);
    } else {
      areas.skip(1);
    }
  }
}

void derive_countries(store::WorkAreas& areas) {
  areas.select(kCsArea);
  store::evaluate(areas, "MAIN", [&] {
    const std::string cs = read_field_text(areas, "CS");
    const std::int64_t comma = last_position(",", cs);
    const std::string_view last = comma > 0 ? substring(cs, comma + 1) : std::string_view(cs);
    store::write_field(areas, "COUNTRY", Value::of_text(std::string(trim_left(last).substr(0, 80))));
  });
  store::evaluate(areas, "MAIN", [&] {
    // Only one final "." goes: a text ending in two points keeps one.
    for (const char* name : {"COUNTRY", "CS"}) {
      std::string text(trim_right(read_field_text(areas, name)));
      if (text.ends_with('.')) {
        text.pop_back();
        store::write_field(areas, name, Value::of_text(text));
      }
    }
    if (contains(read_field_text(areas, "COUNTRY"), "USA")) {
      store::write_field(areas, "COUNTRY", Value::of_text("USA"));
    }
    // A state and a postal code, as in MA 02115.
    const std::string country = read_field_text(areas, "COUNTRY");
    if (substring(country, 3, 1) == " " && text_to_number(substring(country, 4, 5)).as_double() > 0) {
      store::write_field(areas, "COUNTRY", Value::of_text("USA"));
    }
  });
}

void drop_repeated_reprints(store::WorkAreas& areas) {
  areas.select(kCsArea);
  store::create_index(areas, "nr", "nr", store::KeyFunction::field("nr"));
  while (!areas.eof()) {
    areas.services().keyboard.check();
    if (read_named_field(areas, "CSNR").as_double() == kReprintNumber) {
      areas.skip(1);
      continue;
    }
    const std::string vnr = read_field_text(areas, "NR");
    const std::string vcs = element_before_last_comma(read_field_text(areas, "CS"));
    const std::string vcountry(trim_right(read_field_text(areas, "COUNTRY")));
    areas.skip(1);
    const std::uint32_t vrecno = areas.record_number();
    while (read_field_text(areas, "NR") == vnr && !areas.eof()) {
      if (read_named_field(areas, "CSNR").as_double() == kReprintNumber &&
          contains(read_field_text(areas, "CS"), vcs) &&
          trim_right(read_field_text(areas, "COUNTRY")) == vcountry) {
        store::mark_deleted(areas);
      }
      areas.skip(1);
    }
    areas.go_to(vrecno);
  }
  store::pack(areas);
  areas.close_all();
}

void build_addresses(store::WorkAreas& areas) {
  read_addresses(areas);
  derive_countries(areas);
  drop_repeated_reprints(areas);
}

}  // namespace zolm
