#include "store/order_key.h"

#include <algorithm>

#include "core/arithmetic.h"
#include "core/number_text.h"
#include "core/text.h"
#include "store/field_encoding.h"
#include "store/table_file.h"

namespace zolm::store {

namespace {

// A field looked up once per table. The number found is used again only
// while it still names that field: a table opened later at the same address
// may have another layout.
struct FieldRef {
  std::string name;  // upper case, as the table keeps field names
  const TableFile* table = nullptr;
  int number = 0;

  bool still_valid(const TableFile& t) const {
    if (table != &t || number < 1) return false;
    const std::vector<Field>& fields = t.fields();
    return static_cast<std::size_t>(number) <= fields.size() &&
           fields[static_cast<std::size_t>(number - 1)].name == name;
  }
};

// The key of a whole-number field whose bytes are blanks and then digits up to
// its end, as every number the program writes stands, where the key is as
// wide as the field: those bytes with the leading blanks turned to zeros, the
// key the number's value gives. False for any other bytes or shape (a sign, a
// point, a blank after a digit, a field of blanks), which take the value's
// way.
bool plain_whole_key(const Field& f, std::string_view bytes, const OrderShape& shape, std::string& out) {
  constexpr std::size_t kMostDigits = 10;  // a whole number of up to ten digits reads exactly
  if (f.decimals != 0 || shape.decimals != 0 || shape.width != f.width ||
      bytes.size() != static_cast<std::size_t>(f.width) || bytes.empty() || bytes.size() > kMostDigits) {
    return false;
  }
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] == ' ') ++i;
  if (i == bytes.size()) return false;
  for (std::size_t j = i; j < bytes.size(); ++j) {
    if (bytes[j] < '0' || bytes[j] > '9') return false;
  }
  out.assign(bytes);
  std::fill_n(out.begin(), i, '0');
  return true;
}

}  // namespace

KeyFunction KeyFunction::field(std::string name) {
  auto ref = std::make_shared<FieldRef>();
  ref->name = zolm::upper(name);
  auto number = [ref](TableFile& table) {
    if (!ref->still_valid(table)) {
      ref->table = &table;
      ref->number = table.field_number(ref->name);
    }
    return ref->number;
  };
  return KeyFunction(
      [number](TableFile& table) {
        const int n = number(table);
        if (n == 0) return Value::of_text({});
        return table.read_field(n);
      },
      [number](TableFile& table, const OrderShape& shape, std::string& out) {
        const int n = number(table);
        const Field* f = n == 0 ? nullptr : &table.fields()[static_cast<std::size_t>(n - 1)];
        if (f == nullptr || f->type == 'M') {
          key_text_into(n == 0 ? Value::of_text({}) : table.read_field(n), shape, out);
          return;
        }
        if (f->type == 'N') {
          const std::string_view bytes = table.field_bytes(n);
          if (shape.type == 'N' && plain_whole_key(*f, bytes, shape, out)) return;
          key_text_into(decode_field(*f, bytes), shape, out);
          return;
        }
        // Any other field reads as its bytes: the key is those bytes, cut
        // or padded with blanks to the key's width.
        const std::string_view bytes = table.field_bytes(n);
        const std::size_t width = static_cast<std::size_t>(shape.width);
        out.assign(bytes.substr(0, std::min(bytes.size(), width)));
        out.resize(width, ' ');
      });
}

KeyFunction KeyFunction::upper(KeyFunction inner) {
  KeyInto into;
  if (inner.into_) {
    // Upper-casing commutes with the cut and the blank padding, and leaves a
    // number's key (digits) as it is.
    into = [inner](TableFile& table, const OrderShape& shape, std::string& out) {
      inner.key_into(table, shape, out);
      make_upper(out);
    };
  }
  return KeyFunction(
      [inner](TableFile& table) {
        Value v = inner(table);
        if (v.is_text()) make_upper(v.text);
        return v;
      },
      std::move(into));
}

KeyFunction KeyFunction::str(KeyFunction inner) {
  return KeyFunction([inner](TableFile& table) {
    Value v = inner(table);
    if (v.is_text()) return v;
    return Value::of_text(zolm::str(v));
  });
}

KeyFunction KeyFunction::negated(KeyFunction inner) {
  return KeyFunction([inner](TableFile& table) {
    Value v = inner(table);
    if (v.is_text()) return v;
    return subtract(Value::of_whole(0), v);
  });
}

KeyFunction KeyFunction::concat(KeyFunction left, KeyFunction right) {
  return KeyFunction([left, right](TableFile& table) {
    Value a = left(table);
    const Value b = right(table);
    if (a.is_text() && b.is_text()) {
      a.text += b.text;
      return a;
    }
    return add(a, b);
  });
}

OrderShape shape_of_key(const Value& blank_key, std::string expression) {
  OrderShape shape;
  shape.expression = std::move(expression);
  if (blank_key.is_text()) {
    shape.type = 'C';
    shape.width = static_cast<int>(std::min<std::size_t>(blank_key.text.size(), 256));
    shape.decimals = 0;
  } else {
    shape.type = 'N';
    shape.decimals = std::max(blank_key.decimals, 0);
    shape.width = blank_key.width + (shape.decimals > 0 ? shape.decimals + 1 : 0);
  }
  // A key of no bytes cannot be stored; one blank stands in for it.
  shape.width = std::clamp(shape.width, 1, 256);
  return shape;
}

std::string key_text(const Value& value, const OrderShape& shape) {
  std::string text;
  key_text_into(value, shape, text);
  return text;
}

void key_text_into(const Value& value, const OrderShape& shape, std::string& text) {
  const std::size_t width = static_cast<std::size_t>(shape.width);
  if (shape.type != 'N' || value.is_text()) {
    if (value.is_text()) {
      text.assign(value.text, 0, std::min(value.text.size(), width));
    } else {
      text.clear();
    }
    text.resize(width, ' ');
    return;
  }
  text.assign(width, ' ');
  if (!write_number_text(value, shape.width, shape.decimals, text.data())) return;
  std::size_t i = 0;
  while (i < width && text[i] == ' ') text[i++] = '0';
  if (i < width && text[i] == '-') {
    text[i] = '0';
    for (char& c : text) {
      if (c >= '0' && c <= '9') c = static_cast<char>(92 - c);
    }
  }
}

void KeyFunction::key_into(TableFile& table, const OrderShape& shape, std::string& out) const {
  if (into_) {
    into_(table, shape, out);
    return;
  }
  key_text_into((*this)(table), shape, out);
}

}  // namespace zolm::store
