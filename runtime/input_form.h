// Input forms: prompted text fields bound to working variables, collected in
// GETLIST and edited modally until a key ends the form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolm {

struct RunContext;

// How a field is being left.
enum class FieldExit { None, Up, Down, Top, Enter, Write, Escape };

struct InputField {
  int row = 0;
  int col = 0;
  std::string variable;  // the bound working variable's name as the program gives it
  std::string buffer;    // the edit buffer, width() characters
  int pos = 0;           // edit position 1..width while focused, 0 otherwise
  std::string entry;     // the variable's text when the field took focus
  bool changed = false;
  FieldExit exit = FieldExit::None;

  int width() const { return static_cast<int>(buffer.size()); }
};

// GETLIST: the pending input fields in creation order.
struct GetList {
  std::vector<InputField> fields;
  void clear() { fields.clear(); }
  bool empty() const { return fields.empty(); }
};

// Creates a field at the cursor bound to the named variable, appends it to
// GETLIST and draws it (the variable's whole text in "N/W"); the cursor ends
// on the cell right of the field. (__GET, AADD and the field's DISPLAY.)
void add_field(RunContext& ctx, std::string_view variable);
// The field after a prompt: the cursor moves one column right of where the
// prompt's positioned output left it, then add_field.
void add_field_after_prompt(RunContext& ctx, std::string_view variable);

// Runs the form over GETLIST (READMODAL). Returns with every bound variable
// holding its final text and the cursor at column 0 of row (rows - 2).
// GETLIST is left as it is; the caller empties it.
void read_modal(RunContext& ctx);

}  // namespace zolm
