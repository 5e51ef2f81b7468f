// Index keys: the key functions of the program's orders (a field, upper(),
// str() of a number, a negated number, concatenations) and the key text that
// an order stores and compares.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/value.h"
#include "store/order_file.h"

namespace zolm::store {

class TableFile;

// Computes a record's key value from the table's current record. The key
// expression's text, which goes into the order header, is kept beside it by
// the caller.
class KeyFunction {
 public:
  using Evaluate = std::function<Value(TableFile&)>;

  KeyFunction() = default;
  explicit KeyFunction(Evaluate evaluate) : evaluate_(std::move(evaluate)) {}

  // The field of that name (compared without regard to case); an unknown
  // name gives the empty text.
  static KeyFunction field(std::string name);
  // Letters a-z upper-cased.
  static KeyFunction upper(KeyFunction inner);
  // STR of a number: its own width and decimals.
  static KeyFunction str(KeyFunction inner);
  // 0 minus the number: a whole number gets width 10.
  static KeyFunction negated(KeyFunction inner);
  // Two texts one after the other.
  static KeyFunction concat(KeyFunction left, KeyFunction right);

  Value operator()(TableFile& table) const { return evaluate_ ? evaluate_(table) : Value::of_text({}); }

  // The current record's key text for an order of this shape into out: the
  // bytes of key_text(value, shape). A field, and upper() of one, read the
  // record's bytes without building a value: an order is built from every
  // record of its table.
  void key_into(TableFile& table, const OrderShape& shape, std::string& out) const;

 private:
  using KeyInto = std::function<void(TableFile&, const OrderShape&, std::string&)>;
  KeyFunction(Evaluate evaluate, KeyInto into) : evaluate_(std::move(evaluate)), into_(std::move(into)) {}

  Evaluate evaluate_;
  KeyInto into_;  // empty: the key text of the value
};

// The shape of an order whose key gives this value on the blank record: a
// text gives type C and its length (1 to 256), a number type N with its width
// (plus decimals and the point when it has decimals) and decimals.
OrderShape shape_of_key(const Value& blank_key, std::string expression);

// The key text: C keys cut or padded with blanks to the width; N keys the
// number-to-text conversion with leading blanks as zeros and, for a negative
// number, the sign as a zero and every digit c turned into 92 - c, so that
// bytewise order is numeric order. A number that does not fit stays asterisks.
std::string key_text(const Value& value, const OrderShape& shape);
// The same into text, whose room is used again.
void key_text_into(const Value& value, const OrderShape& shape, std::string& text);

}  // namespace zolm::store
