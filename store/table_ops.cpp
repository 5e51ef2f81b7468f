/*
 * Carries out the record and table commands on the current work area. The commands that act on a
 * table push their own frame and return without acting when the area has none. Records are walked
 * either with the area's cursor (go_top, skip) or in physical order (go_to). Program conditions
 * and steps run through BlockFrames, which gives each record its own named frame. A field list
 * moves between tables and structure tables as FieldSpec rows: specs_of takes it from a table,
 * read_structure takes it from rows, and copy_structure_extended writes it back as rows.
 */
#include "store/table_ops.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/text.h"

namespace zolm::store {

namespace {

// Compares byte by byte through upper_byte, so any case matches; names of different length never
// match.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper_byte(a[i]) != upper_byte(b[i])) return false;
  }
  return true;
}

// The name frame of a per-record condition or step: "(b)" + routine, at the
// line of the statement that handed it over (the innermost routine's line).
// The keyboard check of each record runs inside that frame, so a cancel
// there shows the block being evaluated.
class BlockFrames {
 public:
  // Searches the frames from the innermost outward for the first program routine and keeps its
  // line; when there is none, the line stays 0.
  BlockFrames(Services& services, const std::string& routine)
      : frames_(services.frames), keyboard_(services.keyboard), name_("(b)" + routine) {
    const CallFrames& frames = services.frames;
    for (auto it = frames.frames().rbegin(); it != frames.frames().rend(); ++it) {
      if (it->program_routine) {
        line_ = it->line;
        break;
      }
    }
  }
  // One record: the keyboard check, the condition and, when it holds, the
  // step. True when the condition held (an empty one always does).
  bool record(const Condition& c, const Step& s) {
    FrameGuard frame(frames_, name_, true);
    frames_.line(line_);
    keyboard_.check();
    if (c && !c()) return false;
    if (s) s();
    return true;
  }

 private:
  CallFrames& frames_;
  KeyboardCheck& keyboard_;
  std::string name_;
  int line_ = 0;
};

std::vector<FieldSpec> specs_of(const TableFile& table) {
  std::vector<FieldSpec> specs;
  specs.reserve(table.fields().size());
  for (const Field& f : table.fields()) specs.push_back(FieldSpec{f.name, f.type, f.width, f.decimals});
  return specs;
}

// Turns a numeric cell into a non-negative count: zero, negative values and NaN give 0 (!(d > 0)
// is true for NaN), values above 1e9 give 1000000000, and others are truncated, so 3.7 gives 3.
int whole(const Value& v) {
  const double d = v.as_double();
  if (!(d > 0)) return 0;
  if (d > 1e9) return 1000000000;
  return static_cast<int>(d);
}

// " customer_number " becomes "CUSTOMER_N": trimmed, upper-cased, then cut to 10 characters.
std::string field_name_of(const std::string& text) {
  std::string name = zolm::upper(trim_both(text));
  if (name.size() > 10) name.resize(10);
  return name;
}

// The field list a structure table describes, read row by row in physical
// order, deleted rows included.
std::vector<FieldSpec> read_structure(TableFile& structure) {
  // field_number gives 0 for a missing column, and each missing column then reads as an empty text
  // or 0.
  const int name_field = structure.field_number("FIELD_NAME");
  const int type_field = structure.field_number("FIELD_TYPE");
  const int len_field = structure.field_number("FIELD_LEN");
  const int dec_field = structure.field_number("FIELD_DEC");
  std::vector<FieldSpec> specs;
  const std::uint32_t count = structure.record_count();
  for (std::uint32_t r = 1; r <= count; ++r) {
    structure.go_to(r);
    const std::string name_text = name_field ? structure.read_field(name_field).text : std::string();
    const std::string type_text = type_field ? structure.read_field(type_field).text : std::string();
    const int len = len_field ? whole(structure.read_field(len_field)) : 0;
    const int dec = dec_field ? whole(structure.read_field(dec_field)) : 0;
    FieldSpec spec;
    spec.name = field_name_of(name_text);
    // An empty type becomes ' ', which takes the default branch with the width and decimals as
    // given.
    spec.type = type_text.empty() ? ' ' : upper_byte(type_text[0]);
    switch (spec.type) {
      case 'C':
        // A character field wider than 255 keeps its high byte in FIELD_DEC: FIELD_LEN 44 and
        // FIELD_DEC 1 give 44 + 256 = 300.
        spec.width = dec != 0 ? len + 256 * dec : len;
        spec.decimals = 0;
        break;
      case 'N':
        spec.width = len;
        spec.decimals = dec;
        break;
      case 'M':
        // A memo field is 4 wide only when FIELD_LEN says 4; any other length gives 10.
        spec.width = len == 4 ? 4 : 10;
        spec.decimals = 0;
        break;
      default:
        spec.width = len;
        spec.decimals = dec;
        break;
    }
    specs.push_back(std::move(spec));
  }
  return specs;
}

// Byte copy is possible when both tables have the same fields in the same
// places and neither has a memo file.
bool same_layout(const TableFile& a, const TableFile& b) {
  if (a.has_memo() || b.has_memo()) return false;
  if (a.fields().size() != b.fields().size()) return false;
  for (std::size_t i = 0; i < a.fields().size(); ++i) {
    const Field& x = a.fields()[i];
    const Field& y = b.fields()[i];
    // Names compare in any case, while type, width and decimals must be equal so that every field
    // sits at the same bytes.
    if (!same_name(x.name, y.name) || x.type != y.type || x.width != y.width ||
        x.decimals != y.decimals) {
      return false;
    }
  }
  return true;
}

// Gives the current area a new table made from a field list (the create
// operations); closes what was there. False after Default (area empty).
bool create_in_current(WorkAreas& areas, const std::string& name,
                       const std::vector<FieldSpec>& fields) {
  FrameGuard frame(areas.services().frames, "DBCREATE");
  // The area is closed before the create, so a failed create leaves it empty.
  WorkArea& here = areas.current();
  here.close();
  std::unique_ptr<TableFile> table =
      TableFile::create(areas.services(), with_extension(name, ".dbf"), fields);
  if (!table) return false;
  here.attach(std::move(table), alias_of(name));
  return true;
}

}  // namespace

// FIELD_LEN holds up to 999, and character widths above 255 are split across FIELD_LEN and
// FIELD_DEC (see read_structure).
std::vector<FieldSpec> structure_table_fields() {
  return {
      FieldSpec{"FIELD_NAME", 'C', 10, 0},
      FieldSpec{"FIELD_TYPE", 'C', 1, 0},
      FieldSpec{"FIELD_LEN", 'N', 3, 0},
      FieldSpec{"FIELD_DEC", 'N', 3, 0},
  };
}

int field_number(WorkAreas& areas, std::string_view name) {
  TableFile* table = areas.current().table();
  return table ? table->field_number(name) : 0;
}

// BASE/1003: a name that is neither a field nor a variable.
constexpr int kUnknownNameSubcode = 1003;

ErrorRecord unknown_name_error(std::string_view name) {
  ErrorRecord error;
  error.subsystem = "BASE";
  error.generic_code = 14;
  error.subcode = kUnknownNameSubcode;
  error.description = "Variable does not exist";
  error.operation = std::string(name);
  error.can_retry = true;
  return error;
}

void write_field(WorkAreas& areas, std::string_view name, const Value& value) {
  std::optional<ErrorRecord> error;  // made only when the name is missing
  // Each Retry looks the name up again in whatever table the current area then holds; any other
  // choice drops the value unwritten.
  for (;;) {
    const int n = field_number(areas, name);
    if (n != 0) {
      areas.current().write_field(n, value);
      return;
    }
    // The record is built once and the same one is raised on every retry.
    if (!error) error = unknown_name_error(name);
    if (areas.services().errors.raise(*error) != Choice::Retry) return;
  }
}

void append_blank(WorkAreas& areas) {
  FrameGuard frame(areas.services().frames, "DBAPPEND");
  if (areas.require_table("DBAPPEND")) areas.current().append_blank();
}

void mark_deleted(WorkAreas& areas) {
  FrameGuard frame(areas.services().frames, "DBDELETE");
  if (areas.require_table("DBDELETE")) areas.current().mark_deleted();
}

void pack(WorkAreas& areas) {
  FrameGuard frame(areas.services().frames, "__DBPACK");
  if (areas.require_table("__DBPACK")) areas.current().pack();
}

void evaluate(WorkAreas& areas, const std::string& routine, const Step& step,
              const Condition& condition) {
  Services& services = areas.services();
  FrameGuard frame(services.frames, "DBEVAL");
  if (!areas.require_table("DBEVAL")) return;
  WorkArea& here = areas.current();
  BlockFrames block(services, routine);
  here.go_top();
  // A step may close the area, so this check and the one after record() end the walk instead of
  // skipping in a closed area.
  while (here.in_use() && !here.table()->on_phantom()) {
    block.record(condition, step);
    if (!here.in_use()) break;
    here.skip(1);
  }
}

bool locate(WorkAreas& areas, const std::string& routine, const Condition& condition) {
  Services& services = areas.services();
  FrameGuard frame(services.frames, "__DBLOCATE");
  if (!areas.require_table("__DBLOCATE", 35)) return false;
  WorkArea& here = areas.current();
  BlockFrames block(services, routine);
  here.go_top();
  // The flag is cleared before the walk, so a walk that reaches the phantom record leaves it
  // false.
  here.set_found(false);
  while (here.in_use() && !here.table()->on_phantom()) {
    if (block.record(condition, {})) {
      // A condition that closed the area counts as not found, and the flag stays false.
      if (!here.in_use()) return false;
      here.set_found(true);
      return true;
    }
    if (!here.in_use()) break;
    here.skip(1);
  }
  return false;
}

void copy_to(WorkAreas& areas, const std::string& name) {
  Services& services = areas.services();
  FrameGuard frame(services.frames, "__DBCOPY");
  TableFile* source = areas.require_table("COPY TO");
  if (!source) return;
  WorkArea& here = areas.current();
  std::unique_ptr<TableFile> target =
      TableFile::create(services, with_extension(name, ".dbf"), specs_of(*source));
  if (!target) return;
  // The field-by-field path copies the deletion mark itself with mark_deleted; the byte path makes
  // no such call.
  const bool bytes = same_layout(*source, *target);
  const int field_count = static_cast<int>(source->fields().size());
  here.go_top();
  while (!source->on_phantom()) {
    services.keyboard.check();
    target->append_blank();
    if (bytes) {
      target->write_raw_record(source->raw_record());
    } else {
      for (int f = 1; f <= field_count; ++f) target->write_field(f, source->read_field(f));
      if (source->is_deleted()) target->mark_deleted();
    }
    here.skip(1);
  }
  target->close();
}

void append_from(WorkAreas& areas, const std::string& name) {
  Services& services = areas.services();
  FrameGuard frame(services.frames, "__DBAPP");
  TableFile* target = areas.require_table("APPEND FROM");
  if (!target) return;
  WorkArea& here = areas.current();
  std::unique_ptr<TableFile> source = TableFile::open(services, with_extension(name, ".dbf"));
  if (!source) return;

  // Each source field, in its order, with the target field of its name; a
  // target field takes the first source field of its name only.
  std::vector<std::pair<int, int>> pairs;
  // Indexed by the 1-based target field number, so slot 0 is never used.
  std::vector<bool> taken(target->fields().size() + 1, false);
  // With source fields A, B, X and target fields B, A, the pairs are (1, 2) and (2, 1); X has no
  // target field and is skipped.
  for (std::size_t s = 0; s < source->fields().size(); ++s) {
    const int t = target->field_number(source->fields()[s].name);
    if (t == 0 || taken[static_cast<std::size_t>(t)]) continue;
    taken[static_cast<std::size_t>(t)] = true;
    pairs.emplace_back(static_cast<int>(s + 1), t);
  }
  // When the tables share no field name, nothing is appended, but the source is still closed.
  if (!pairs.empty()) {
    const bool bytes = same_layout(*source, *target);
    const std::uint32_t count = source->record_count();
    // Source records are taken in physical order 1..count through go_to, deleted ones included.
    for (std::uint32_t r = 1; r <= count; ++r) {
      services.keyboard.check();
      source->go_to(r);
      here.append_blank();
      if (bytes) {
        here.write_raw_record(source->raw_record());
        continue;
      }
      for (const auto& [s, t] : pairs) here.write_field(t, source->read_field(s));
      if (source->is_deleted()) here.mark_deleted();
    }
  }
  source->close();
}

void create_structure_table(WorkAreas& areas, const std::string& name) {
  FrameGuard frame(areas.services().frames, "__DBCREATE");
  create_in_current(areas, name, structure_table_fields());
}

void create_from_structure(WorkAreas& areas, const std::string& name,
                           const std::string& structure) {
  Services& services = areas.services();
  FrameGuard frame(services.frames, "__DBCREATE");
  WorkArea& here = areas.current();
  // The area is closed before the structure table is opened, so a structure table that cannot be
  // opened leaves the area empty too.
  here.close();
  std::vector<FieldSpec> fields;
  {
    std::unique_ptr<TableFile> table = TableFile::open(services, with_extension(structure, ".dbf"));
    if (!table) return;
    // The whole field list is read and the structure table closed before the create begins.
    fields = read_structure(*table);
    table->close();
  }
  create_in_current(areas, name, fields);
}

void copy_structure(WorkAreas& areas, const std::string& name) {
  Services& services = areas.services();
  FrameGuard frame(services.frames, "__DBCOPYSTRUCT");
  TableFile* table = areas.current().table();
  // Without a table this returns without raising anything.
  if (!table) return;
  // The create runs under a DBCREATE frame nested in __DBCOPYSTRUCT, as create_in_current does for
  // the other creates.
  FrameGuard create(services.frames, "DBCREATE");
  std::unique_ptr<TableFile> copy =
      TableFile::create(services, with_extension(name, ".dbf"), specs_of(*table));
  if (copy) copy->close();
}

void copy_structure_extended(WorkAreas& areas, const std::string& name) {
  Services& services = areas.services();
  FrameGuard frame(services.frames, "__DBCOPYXSTRUCT");
  TableFile* table = areas.current().table();
  if (!table) return;
  // The specs are taken while the source is current; selecting another area below leaves the
  // source open in its own area.
  const std::vector<FieldSpec> fields = specs_of(*table);
  const int remembered = areas.current_number();
  // The rows are written in the lowest free area, and the area that was current is selected again
  // afterwards, whether or not the create succeeded.
  areas.select(areas.lowest_free());
  if (create_in_current(areas, name, structure_table_fields())) {
    WorkArea& rows = areas.current();
    for (const FieldSpec& f : fields) {
      rows.append_blank();
      // A character field 300 wide is written as FIELD_LEN 44 (300 % 256) and FIELD_DEC 1 (300 /
      // 256), which read_structure puts back together; other fields keep their width and decimals.
      const bool wide = f.type == 'C' && f.width > 255;
      rows.write_field(1, Value::of_text(f.name));
      rows.write_field(2, Value::of_text(std::string(1, f.type)));
      rows.write_field(3, Value::of_whole(wide ? f.width % 256 : f.width, 3));
      rows.write_field(4, Value::of_whole(wide ? f.width / 256 : f.decimals, 3));
    }
    rows.close();
  }
  areas.select(remembered);
}

}  // namespace zolm::store
