// The operations on records and whole tables, acting on the table of the
// current work area: field write by name, append, delete, pack, evaluate for
// every record, locate, copy to, append from, and the structure table with the
// creates and structure copies built on it.
//
// Conditions and steps are callables of the program; each call runs inside a
// frame "(b)" + the name of the routine that wrote it, so the cancel and Quit
// traces show it. The operations push their own names as frames.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/value.h"
#include "store/table_file.h"
#include "store/work_areas.h"

namespace zolm::store {

using Condition = std::function<bool()>;
using Step = std::function<void()>;

// The four fields of a structure table, in order.
std::vector<FieldSpec> structure_table_fields();

// 1-based number of the current area's field of that name (any case), 0 when
// the area has no such field or no table.
int field_number(WorkAreas& areas, std::string_view name);

// BASE/1003 "Variable does not exist" for a plain name that is neither a
// field of the current area nor a variable, with Quit and Retry.
ErrorRecord unknown_name_error(std::string_view name);

// Writes the field of that name in the current area's current record (ignored
// on the phantom record). No such field, or no table: BASE/1003 "Variable
// does not exist" with Quit and Retry. Type and width errors come from the
// table file.
void write_field(WorkAreas& areas, std::string_view name, const Value& value);

void append_blank(WorkAreas& areas);  // DBAPPEND
void mark_deleted(WorkAreas& areas);  // DBDELETE
void pack(WorkAreas& areas);          // __DBPACK

// DBEVAL: from the top to the phantom record, the step on every record that
// meets the condition (an empty condition is always true).
void evaluate(WorkAreas& areas, const std::string& routine, const Step& step,
              const Condition& condition = {});

// __DBLOCATE: from the top, stops at the first record that meets the
// condition with the found flag true; the phantom record otherwise.
bool locate(WorkAreas& areas, const std::string& routine, const Condition& condition);

// __DBCOPY: every record, in the controlling order, into a new table.
void copy_to(WorkAreas& areas, const std::string& name);

// __DBAPP: every record of another table, fields paired by name.
void append_from(WorkAreas& areas, const std::string& name);

// __DBCREATE without a source: an empty structure table, open in the current area.
void create_structure_table(WorkAreas& areas, const std::string& name);

// __DBCREATE from a structure table: the table it describes, open and empty
// in the current area.
void create_from_structure(WorkAreas& areas, const std::string& name,
                           const std::string& structure);

// __DBCOPYSTRUCT: an empty table with the current table's fields, not opened.
void copy_structure(WorkAreas& areas, const std::string& name);

// __DBCOPYXSTRUCT: the current table's fields as rows of a new structure table.
void copy_structure_extended(WorkAreas& areas, const std::string& name);

}  // namespace zolm::store
