#include "import/pass3_addresses.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/number_text.h"
#include "core/text.h"
#include "import/csau.h"
#include "import/line_table.h"
#include "import/open_emptied.h"
#include "runtime/names.h"
#include "store/area_selection.h"
#include "store/order_commands.h"
#include "store/table_ops.h"

namespace zolm {

namespace {

constexpr std::int64_t kReprintNumber = 999;

void append_trimmed(std::string& to, std::string_view text) { to += trim_right(text); }

// Whether CSAU runs for the text before an address's first "]": a list with a
// ";", and also a bracketed list that names a single author, so that the
// many addresses of one author are linked too.
bool names_an_author(std::string_view vcsau) {
  return contains(vcsau, ";") || (vcsau.starts_with('[') && !trim_both(vcsau.substr(1)).empty());
}

// The fields of `cs` (`NR` also of `core`).
struct AddressFields {
  NamedField nr{"NR"};
  NamedField csnr{"CSNR"};
  NamedField cs{"CS"};
  NamedField country{"COUNTRY"};
};

// What the reading of the addresses works with.
struct Reading {
  store::WorkAreas& areas;
  LineTable line;
  ArticleWalk walk;
  AddressFields fields;
  CsauVariables v;  // VCSAU, VNR and N: read by CSAU
  CsauState csau;
};

void append_address(Reading& r, std::string_view cs, std::int64_t csnr) {
  store::WorkAreas& areas = r.areas;
  store::AreaSelection addresses(areas, kCsArea);
  store::append_blank(areas);
  r.fields.cs.write_text(areas, cs);
  r.fields.csnr.write(areas, Value::of_whole(csnr));
  r.fields.nr.write(areas, Value::of_text(r.v.vnr));
}

// One address, from its line on. The pieces the normaliser broke it into are
// joined without anything between them. A join never takes an article start
// line, and the address's lines are skipped but never an article start line
// or a reprint line.
void read_address(Reading& r) {
  store::WorkAreas& areas = r.areas;
  LineTable& line = r.line;
  CsauVariables& v = r.v;
  const std::string text(line.text());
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
      datav = without_markers(datav);
    }
    const std::size_t bracket = datav.find(']');
    v.vcsau = bracket == std::string::npos ? std::string() : datav.substr(0, bracket);
    if (names_an_author(v.vcsau)) CSAU(areas, v, &r.csau);
    if (bracket != std::string::npos) datav.erase(0, bracket + 1);
    datav = std::string(trim_both(datav));
  } else if (contains(datav, kContinuationMarker)) {
    areas.skip(1);
    if (line.tag() != kArticleStartTag) {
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
    datav = without_markers(datav);
  }

  append_address(r, trim_left(datav), v.n);
  const std::string_view tag = line.tag();
  if (!stopped_on_next_line && tag != "RP " && tag != kArticleStartTag) areas.skip(1);
}

// One reprint address once its lines are joined: the author part up to ")"
// cut off, a country repeated at the end dropped; a row with the number 999
// unless nothing address-like is left.
void read_reprint_entry(Reading& r, std::string datav) {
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
    append_address(r, datav, kReprintNumber);
  }
}

std::size_t occurrences(std::string_view text, std::string_view phrase) {
  std::size_t count = 0;
  for (std::size_t at = text.find(phrase); at != std::string_view::npos;
       at = text.find(phrase, at + phrase.size())) {
    ++count;
  }
  return count;
}

// The reprint address: the "RP " line and every line after it whose tag
// begins with two blanks. A reprint text that names the reprint or
// corresponding author twice or more holds one address per author, each
// ending in ".; " but the last: each is read as a reprint address of its own.
// Read as one, they gave a row of several addresses run together, whose
// country was a fragment and which the removal of repeated reprint addresses
// could drop with all the others in it.
void read_reprint(Reading& r) {
  store::WorkAreas& areas = r.areas;
  LineTable& line = r.line;
  std::string datav(trim_right(line.text()));
  areas.skip(1);
  while (line.tag().starts_with("  ") && !areas.eof()) {
    if (!datav.ends_with(kContinuationMarker)) datav += ' ';
    append_trimmed(datav, line.text());
    areas.skip(1);
  }
  datav = without_markers(datav);

  if (occurrences(datav, "(reprint author)") + occurrences(datav, "(corresponding author)") < 2) {
    read_reprint_entry(r, std::move(datav));
    return;
  }
  constexpr std::string_view kEntryEnd = ".; ";  // the "." stays with its entry
  std::size_t from = 0;
  for (std::size_t at = datav.find(kEntryEnd); at != std::string::npos; at = datav.find(kEntryEnd, from)) {
    read_reprint_entry(r, datav.substr(from, at + 1 - from));
    from = at + kEntryEnd.size();
  }
  read_reprint_entry(r, datav.substr(from));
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

void open_name_orders(store::WorkAreas& areas) {
  areas.select(kAfArea);
  areas.use("af");
  store::create_index(areas, "au8", "au", store::KeyFunction::field("au"));
  areas.select(kAuArea);
  areas.use("au");
  store::create_index(areas, "au9", "upper(au)", store::KeyFunction::upper(store::KeyFunction::field("au")));
}

void read_addresses(store::WorkAreas& areas) {
  Reading r{areas, LineTable(areas), ArticleWalk(areas, r.line), {}, {}, {}};
  LineTable& line = r.line;
  CsauVariables& v = r.v;

  areas.select(kLineTableArea);
  areas.use("data");
  areas.select(kCoreArea);
  areas.use("core");
  open_emptied(areas, kCsArea, "cs");
  open_emptied(areas, kCsauArea, "csau");
  open_name_orders(areas);

  r.walk.start(FirstArticle::kTagIsPTBlank);
  v.vnr = r.walk.key();
  while (!areas.eof()) {
    areas.services().keyboard.check();
    const std::string_view tag = line.tag();
    if (tag == kArticleStartTag) {
      r.walk.next_article();
      v.n = 0;
      v.vnr = r.walk.key();
    } else if (tag == "C1 ") {
      v.n = 1;
      read_address(r);
      while (line.tag() == kContinuationTag && !areas.eof()) {
        areas.services().keyboard.check();
        ++v.n;
        read_address(r);
      }
    } else if (tag == "RP ") {
      read_reprint(r);
    } else {
      areas.skip(1);
    }
  }
}

void derive_countries(store::WorkAreas& areas) {
  AddressFields f;
  areas.select(kCsArea);
  store::evaluate(areas, "MAIN", [&] {
    const std::string_view cs = f.cs.text(areas);
    const std::int64_t comma = last_position(",", cs);
    const std::string_view last = comma > 0 ? substring(cs, comma + 1) : cs;
    f.country.write(areas, Value::of_text(std::string(cut_to_width(trim_left(last), 80))));
  });
  store::evaluate(areas, "MAIN", [&] {
    // Only one final "." goes: a text ending in two points keeps one.
    for (NamedField* field : {&f.country, &f.cs}) {
      std::string text(trim_right(field->text(areas)));
      if (text.ends_with('.')) {
        text.pop_back();
        field->write(areas, Value::of_text(text));
      }
    }
    if (contains(f.country.text(areas), "USA")) f.country.write(areas, Value::of_text("USA"));
    // A state and a postal code, as in MA 02115.
    const std::string_view country = f.country.text(areas);
    if (substring(country, 3, 1) == " " && text_to_number(substring(country, 4, 5)).as_double() > 0) {
      f.country.write(areas, Value::of_text("USA"));
    }
  });
}

void drop_repeated_reprints(store::WorkAreas& areas) {
  AddressFields f;
  areas.select(kCsArea);
  store::create_index(areas, "nr", "nr", store::KeyFunction::field("nr"));
  while (!areas.eof()) {
    areas.services().keyboard.check();
    if (f.csnr.read(areas).as_double() == kReprintNumber) {
      areas.skip(1);
      continue;
    }
    const std::string vnr(f.nr.text(areas));
    const std::string vcs = element_before_last_comma(f.cs.text(areas));
    const std::string vcountry(trim_right(f.country.text(areas)));
    areas.skip(1);
    const std::uint32_t vrecno = areas.record_number();
    while (f.nr.text(areas) == vnr && !areas.eof()) {
      if (f.csnr.read(areas).as_double() == kReprintNumber && contains(f.cs.text(areas), vcs) &&
          trim_right(f.country.text(areas)) == vcountry) {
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
