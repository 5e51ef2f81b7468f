/*
 * Edits GETLIST's text fields, each bound to a working variable whose text gives the field its
 * width. add_field records a field at the cursor and draws it. read_modal then focuses the fields
 * in turn: it loads the buffer from the variable, reads keys, lets apply_key edit the buffer or
 * set an exit, writes a changed buffer back, and picks the next field from that exit. Insert mode
 * lives in the context and is shared by all fields.
 */
#include "runtime/input_form.h"

#include <algorithm>

#include "platform/key_codes.h"
#include "runtime/run_context.h"

namespace zolm {
namespace {

// A missing or non-text variable reads as empty, which gives its field a width of 0.
std::string variable_text(const RunContext& ctx, const std::string& name) {
  const Value* v = ctx.variables.find(name);
  return v != nullptr && v->is_text() ? v->text : std::string();
}

void store_text(RunContext& ctx, const InputField& f, const std::string& text) {
  ctx.variables.set(f.variable, Value::of_text(text));
}

// The insert indicator at row 0, columns 60 to 62; the cursor does not move.
void draw_indicator(RunContext& ctx) {
  ctx.screen.write_text(0, 60, ctx.insert_mode ? "Ins" : "   ", kStandardColour);
}

void draw(RunContext& ctx, const InputField& f) {
  ctx.screen.write_text(f.row, f.col, f.buffer, kFieldColour);
}

// The character at position p (1-based); a blank outside the buffer.
char at(const InputField& f, int p) {
  return p >= 1 && p <= f.width() ? f.buffer[static_cast<std::size_t>(p - 1)] : ' ';
}

// Writes the focus-time text back, then reloads the buffer from the variable, so the width follows
// the variable.
void undo(RunContext& ctx, InputField& f) {
  store_text(ctx, f, f.entry);
  f.buffer = variable_text(ctx, f.variable);
  f.pos = 1;
  f.changed = false;
}

// Erasing a character and appending a blank keeps the width: "ab c" at position 2 becomes "a c ".
void delete_at(InputField& f) {
  if (f.pos >= 1 && f.pos <= f.width()) {
    f.buffer.erase(static_cast<std::size_t>(f.pos - 1), 1);
    f.buffer += ' ';
  }
  f.changed = true;
}

void backspace(InputField& f) {
  if (f.pos <= 1) return;
  --f.pos;
  delete_at(f);
}

// The first press goes one past the last non-blank, and a second press from there goes to the last
// cell. In "ab  ", position 1 goes to 3, then 3 goes to 4; an all-blank buffer gives 1.
void end_key(InputField& f) {
  const int w = f.width();
  int t = static_cast<int>(f.buffer.find_last_not_of(' ') + 1) + 1;  // npos + 1 wraps to 0
  t = std::min(t, w);
  f.pos = f.pos != t ? t : w;
}

// Skips the rest of the word and the blanks after it: in "ab cd", position 1 goes to 4, and a word
// running to the end goes to width().
void word_right(InputField& f) {
  const int w = f.width();
  if (f.pos >= w) return;
  int q = f.pos + 1;
  while (q <= w && at(f, q) != ' ') ++q;
  if (q > w) {
    f.pos = w;
    return;
  }
  while (q <= w && at(f, q) == ' ') ++q;
  f.pos = std::min(q, w);
}

// Lands on the start of the word before the one being left: in "ab cd ef", position 7 goes to 4,
// and position 5, inside "cd", goes to 1.
void word_left(InputField& f) {
  if (f.pos <= 1) return;
  int q = f.pos - 1;
  while (q >= 1 && at(f, q) != ' ') --q;  // the blank before
  if (q >= 1) {
    while (q >= 1 && at(f, q) == ' ') --q;  // past the blanks
    if (q >= 1) {
      while (q >= 1 && at(f, q) != ' ') --q;  // past the word before them
      if (q >= 1) {
        f.pos = q + 1;
        return;
      }
    }
  }
  f.pos = 1;
}

void delete_word_right(InputField& f) {
  if (f.pos >= f.width()) return;
  // Every delete appends a blank, so the word ends within width() deletes.
  for (int n = 0; n < f.width() && at(f, f.pos) != ' '; ++n) delete_at(f);
  delete_at(f);
}

// Trace in "ab cd ef" at position 5: word_right and a step back reach the blank at 6, which is
// deleted, then backspaces remove "d" and "c", leaving "ab ef   " at position 4.
void delete_word_left(InputField& f) {
  if (at(f, f.pos) != ' ') {
    char before = f.pos > 1 ? at(f, f.pos - 1) : at(f, 1);
    if (before == ' ') {
      backspace(f);
    } else {
      word_right(f);
      if (f.pos > 1) --f.pos;
    }
  }
  if (at(f, f.pos) == ' ') delete_at(f);
  while (f.pos > 1 && at(f, f.pos - 1) != ' ') backspace(f);
}

// Insert pushes the last character out so the width stays the same. Typing in the last cell ends
// the field as Enter, so a full field advances, and a width-0 field is left at its first typed
// key.
void type(RunContext& ctx, InputField& f, int code) {
  const int w = f.width();
  const char c = static_cast<char>(static_cast<unsigned char>(code));
  if (f.pos >= 1 && f.pos <= w) {
    auto i = static_cast<std::size_t>(f.pos - 1);
    if (ctx.insert_mode) {
      f.buffer.insert(i, 1, c);
      f.buffer.resize(static_cast<std::size_t>(w));
    } else {
      f.buffer[i] = c;
    }
  }
  f.changed = true;
  if (f.pos < w) {
    ++f.pos;
  } else {
    f.exit = FieldExit::Enter;
  }
}

void apply_key(RunContext& ctx, InputField& f, int code) {
  switch (code) {
    case keys::up:
    case keys::shift_tab:
      f.exit = FieldExit::Up;
      return;
    case keys::down:
    case keys::tab:
      f.exit = FieldExit::Down;
      return;
    case keys::enter:
      f.exit = FieldExit::Enter;
      return;
    case keys::esc:
      undo(ctx, f);
      f.exit = FieldExit::Escape;
      return;
    case keys::pg_up:
    case keys::pg_dn:
    case keys::ctrl_w:  // also Ctrl+End
      f.exit = FieldExit::Write;
      return;
    case keys::ctrl_home:
      f.exit = FieldExit::Top;
      return;
    case keys::ctrl_u:
      undo(ctx, f);
      return;
    case keys::home:
      f.pos = 1;
      return;
    case keys::end:
      end_key(f);
      return;
    case keys::right:
      if (f.pos < f.width()) ++f.pos;
      return;
    case keys::left:
      if (f.pos > 1) --f.pos;
      return;
    case keys::ctrl_right:
      word_right(f);
      return;
    case keys::ctrl_left:
      word_left(f);
      return;
    case keys::backspace:
      backspace(f);
      return;
    case keys::del:
      delete_at(f);
      return;
    case keys::ctrl_t:
      delete_word_right(f);
      return;
    case keys::ctrl_y:
      // Blanks the buffer from the cursor to the end without moving the cursor.
      for (int p = std::max(f.pos, 1); p <= f.width(); ++p) f.buffer[static_cast<std::size_t>(p - 1)] = ' ';
      f.changed = true;
      return;
    case keys::ctrl_backspace:
      delete_word_left(f);
      return;
    case keys::ins:
      ctx.insert_mode = !ctx.insert_mode;
      draw_indicator(ctx);
      return;
    case keys::f1:
      // Saves a changed buffer to the variable and reloads it, so the field shows the variable's
      // text; changed stays set.
      if (f.changed) store_text(ctx, f, f.buffer);
      draw_indicator(ctx);
      f.buffer = variable_text(ctx, f.variable);
      return;
    default:
      if (code >= 32 && code <= 255) type(ctx, f, code);
      return;
  }
}

}  // namespace

void add_field(RunContext& ctx, std::string_view variable) {
  Screen& screen = ctx.screen;
  InputField f;
  f.row = screen.cursor_row();
  f.col = screen.cursor_col();
  f.variable = std::string(variable);
  f.buffer = variable_text(ctx, f.variable);
  ctx.getlist.fields.push_back(f);
  draw(ctx, f);
  screen.set_cursor(f.row, f.col + f.width());
}

void add_field_after_prompt(RunContext& ctx, std::string_view variable) {
  ctx.screen.set_cursor(ctx.screen.cursor_row(), ctx.screen.cursor_col() + 1);
  add_field(ctx, variable);
}

namespace {

// What the screen shows left of the field on its row, without the blanks
// around it: the prompt the field answers ("Initial year?").
std::string field_prompt(const Screen& screen, const InputField& f) {
  const std::string left = screen.row_text(f.row).substr(0, static_cast<std::size_t>(std::max(f.col, 0)));
  const std::size_t first = left.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return left.substr(first, left.find_last_not_of(' ') - first + 1);
}

}  // namespace

void read_modal(RunContext& ctx) {
  Screen& screen = ctx.screen;
  std::vector<InputField>& fields = ctx.getlist.fields;
  // An empty GETLIST only moves the cursor, as the end of a form does.
  if (fields.empty()) {
    screen.set_cursor(screen.rows() - 2, 0);
    return;
  }
  const bool cursor_was_visible = screen.cursor_visible();
  screen.show_cursor(false);

  const std::size_t count = fields.size();
  std::size_t current = 0;
  while (current < count) {
    draw_indicator(ctx);
    InputField& f = fields[current];

    // Take focus.
    f.buffer = variable_text(ctx, f.variable);
    // entry keeps the focus-time text for undo. Because the buffer is reloaded at each focus, a
    // revisited field shows what was stored when it was left.
    f.entry = f.buffer;
    f.pos = 1;
    f.changed = false;
    f.exit = FieldExit::None;
    draw(ctx, f);
    screen.set_cursor(f.row, f.col);
    // A key script that ends here names the prompt of this field.
    const WaitingFor waiting(ctx.keyboard, field_prompt(screen, f));

    // The WaitingFor above lasts until this field's turn ends, so each field names its own prompt.
    // The cursor is visible only while a key is awaited.
    while (f.exit == FieldExit::None) {
      screen.show_cursor(true);
      int code = ctx.keyboard.read_key(KeyFilter::Keys, true);
      screen.show_cursor(false);
      apply_key(ctx, f, code);
      draw(ctx, f);
      screen.set_cursor(f.row, f.col + f.pos - 1);
    }

    // Leave the field: the variable takes a changed text and the field shows
    // the variable (after Escape, undo has done both already).
    if (f.exit != FieldExit::Escape) {
      if (f.changed) store_text(ctx, f, f.buffer);
      f.buffer = variable_text(ctx, f.variable);
    }
    // Position 0 marks the field as not focused.
    f.pos = 0;
    draw(ctx, f);

    // Up on the first field and Down on the last stay put. Enter on the last field, Escape and
    // Write end the form by setting current to count.
    switch (f.exit) {
      case FieldExit::Up:
        if (current > 0) --current;
        break;
      case FieldExit::Down:
        if (current + 1 < count) ++current;
        break;
      case FieldExit::Top:
        current = 0;
        break;
      case FieldExit::Enter:
        ++current;
        break;
      default:  // Escape, Write
        current = count;
        break;
    }
  }

  screen.show_cursor(cursor_was_visible);
  screen.set_cursor(screen.rows() - 2, 0);
}

}  // namespace zolm
