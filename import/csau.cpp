#include "import/csau.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/call_frames.h"
#include "core/text.h"
#include "import/csau_lines.h"
#include "runtime/names.h"
#include "store/area_selection.h"
#include "store/table_ops.h"
#include "store/work_area_order.h"

namespace zolm {

namespace {

using namespace csau_line;

// The fields of `af`, `au` and `csau` (`NR` is in all three).
struct PeopleFields {
  NamedField nr{"NR"};
  NamedField au{"AU"};
  NamedField aunr{"AUNR"};
  NamedField csnr{"CSNR"};
  NamedField afnr{"AFNR"};
};

// Appends the link of the current row of the current area (an `af` or `au`
// row) to `csau` and comes back to that area.
void link_current_row(store::WorkAreas& areas, PeopleFields& f, const CsauVariables& v) {
  const Value vaunr = f.aunr.read(areas);
  store::AreaSelection links(areas, kCsauArea);
  store::append_blank(areas);
  f.csnr.write(areas, Value::of_whole(v.n));
  f.afnr.write(areas, vaunr);
  f.nr.write(areas, Value::of_text(v.vnr));
}

bool of_current_article(store::WorkAreas& areas, PeopleFields& f, const CsauVariables& v) {
  return trim_right(f.nr.text(areas)) == trim_right(v.vnr);
}

// The key of the lookup in `au`: the name upper-cased up to the second
// character after its first ", " (surname, comma, blank, two letters of the
// given name), or its first three characters when it has no ", ".
std::string fallback_key(std::string_view vau) {
  const std::string name = upper(trim_right(vau));
  const std::int64_t comma = first_position(", ", name);
  return std::string(substring(name, 1, comma > 0 ? comma + 3 : 3));
}

// The current article's rows of `au` (area 9, current) with their
// upper-cased names in the order of au9; nothing when they do not stand as
// one run of records, and the caller walks the order then.
const std::vector<ArticleNames::Row>* article_names(store::WorkAreas& areas, PeopleFields& f,
                                                     const CsauVariables& v, CsauState& state) {
  ArticleNames& names = state.au_names;
  const std::string_view nr = trim_right(v.vnr);
  if (names.read && names.nr == nr) return names.usable ? &names.rows : nullptr;
  names.read = true;
  names.nr.assign(nr);
  names.rows.clear();
  const std::optional<std::uint32_t> first = state.au_rows.first_row(areas, v.vnr);
  names.usable = first.has_value();
  if (!first || *first == 0) return names.usable ? &names.rows : nullptr;
  for (std::uint32_t r = *first;; ++r) {
    areas.go_to(r);
    if (areas.eof() || trim_right(f.nr.text(areas)) != nr) break;
    areas.services().keyboard.check();
    names.rows.push_back({upper(f.au.text(areas)), r});
  }
  std::sort(names.rows.begin(), names.rows.end(), [](const ArticleNames::Row& a, const ArticleNames::Row& b) {
    return a.key != b.key ? a.key < b.key : a.record < b.record;
  });
  return &names.rows;
}

// The lookup in `au` (area 9, current) through the article's own rows: the
// first of them in the order au9 whose upper-cased name begins with the key
// is linked, which is the row the walk from the key's first entry links.
// False when the order cannot confirm the row (the walk is taken then).
bool link_in_article(store::WorkAreas& areas, PeopleFields& f, const CsauVariables& v, CsauState& state,
                     const std::string& key) {
  const std::vector<ArticleNames::Row>* rows = article_names(areas, f, v, state);
  if (rows == nullptr) return false;
  const auto it = std::lower_bound(rows->begin(), rows->end(), key,
                                   [](const ArticleNames::Row& row, const std::string& k) { return row.key < k; });
  if (it == rows->end() || !it->key.starts_with(key)) return true;  // no row of the article begins with it
  const std::optional<bool> landed = areas.current().seek_entry(it->key, it->record);
  if (!landed || !*landed || areas.record_number() != it->record) return false;
  areas.services().frames.line(kLineFallbackLink);
  link_current_row(areas, f, v);
  return true;
}

// The lookup in `af` (area 8, current) through the current article's own
// rows, for a name that one of them carries. The seek of the name would land
// on the first row of that name in the order au8: only a byte below the
// blank sorts between a name and its blank padding, and no full name holds
// one. The walk from the article's first row of the name would then link
// the article's rows of that name in record order, as equal keys stand in
// it. Those rows are linked, each after a keyboard check as in the walk.
// False when the article's rows cannot tell: the seek and the walk are taken.
bool link_full_names_in_article(store::WorkAreas& areas, PeopleFields& f, const CsauVariables& v,
                                CsauState& state, std::string_view name) {
  if (name.empty()) return false;
  const store::WorkAreaOrder* order = areas.current().controlling_order();
  if (order == nullptr || !order->equal_keys_in_record_order()) return false;
  const std::optional<std::uint32_t> first = state.af_rows.first_row(areas, v.vnr);
  if (!first || *first == 0 || !state.af_rows.plain_names()) return false;
  ArticleFullNames& names = state.af_names;
  const std::string_view nr = trim_right(v.vnr);
  if (!names.read || names.nr != nr) {
    names.read = true;
    names.nr.assign(nr);
    names.rows.clear();
    for (std::uint32_t r = *first;; ++r) {
      areas.go_to(r);
      if (areas.eof() || trim_right(f.nr.text(areas)) != nr) break;
      names.rows.push_back({std::string(trim_right(f.au.text(areas))), r});
    }
  }
  const auto carries = [&](const ArticleFullNames::Row& row) { return row.name == name; };
  if (std::none_of(names.rows.begin(), names.rows.end(), carries)) return false;
  CallFrames& frames = areas.services().frames;
  for (const ArticleFullNames::Row& row : names.rows) {
    if (!carries(row)) continue;
    areas.services().keyboard.check();
    areas.go_to(row.record);
    frames.line(kLineLink);
    link_current_row(areas, f, v);
    frames.line(kLineWalk);
  }
  return true;
}

}  // namespace

void CSAU(store::WorkAreas& areas, CsauVariables& v, CsauState* state) {
  CallFrames& frames = areas.services().frames;
  FrameGuard frame(frames, "CSAU", true);
  PeopleFields f;

  frames.line(kLineOpen);
  store::AreaSelection back_to_caller(areas, kCsauArea);
  areas.use("csau");
  frames.line(kLineSelectAf);
  areas.select(kAfArea);
  // Every name, the last one included, ends with a ";".
  frames.line(kLineList);
  v.vcsau = std::string(substring(v.vcsau, 2)) + ";";

  frames.line(kLineLoop);
  while (contains(v.vcsau, ";")) {
    areas.services().keyboard.check();
    frames.line(kLineName);
    const std::size_t semicolon = v.vcsau.find(';');
    const std::string vau(trim_left(std::string_view(v.vcsau).substr(0, semicolon)));
    v.vcsau.erase(0, semicolon + 1);

    frames.line(kLineSeek);
    areas.select(kAfArea);
    if (state != nullptr && link_full_names_in_article(areas, f, v, *state, trim_right(vau))) continue;
    if (areas.seek(vau)) {
      // The seek finds the first name that begins with the one sought; only
      // rows that carry exactly that name, and of them only the current
      // article's, are linked.
      frames.line(kLineWalk);
      const std::string_view name = trim_right(vau);
      // Rows with equal names stand in record order, and the article's rows
      // in `af` are one run of records: its rows of the name are the ones
      // from its first row on, up to the first row of another article.
      bool article_only = false;
      if (state != nullptr && trim_right(f.au.text(areas)) == name) {
        const std::optional<std::uint32_t> first = state->af_rows.first_row(areas, v.vnr);
        if (first && *first == 0) continue;  // the article has no full names
        if (first) article_only = areas.current().seek_entry(std::string(f.au.text(areas)), *first).has_value();
      }
      while (trim_right(f.au.text(areas)) == name && !areas.eof()) {
        areas.services().keyboard.check();
        if (of_current_article(areas, f, v)) {
          frames.line(kLineLink);
          link_current_row(areas, f, v);
        } else if (article_only) {
          break;
        }
        frames.line(kLineWalk);
        areas.skip(1);
      }
    } else {
      frames.line(kLineFallback);
      areas.select(kAuArea);
      const std::string key = fallback_key(vau);
      frames.line(kLineFallbackSeek);
      // Rows of other articles may share the key; the first row of the
      // current article links. An empty key names nobody.
      if (state != nullptr && !key.empty() && link_in_article(areas, f, v, *state, key)) continue;
      areas.seek(key);
      frames.line(kLineFallbackWalk);
      while (!key.empty() && !areas.eof() && upper(f.au.text(areas)).starts_with(key)) {
        areas.services().keyboard.check();
        if (of_current_article(areas, f, v)) {
          frames.line(kLineFallbackLink);
          link_current_row(areas, f, v);
          break;
        }
        areas.skip(1);
      }
    }
  }

  frames.line(kLineReturn);
}

}  // namespace zolm
