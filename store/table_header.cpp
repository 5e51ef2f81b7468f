/*
 * Builds and checks the header and field descriptors of a table file. A create runs
 * valid_structure on the specs, fields_for to make fields, lay_out for offsets and record length,
 * then header_bytes and new_table_bytes for the first bytes written. An open runs read_structure,
 * which rebuilds the fields from the descriptors and lays them out with the same lay_out, so both
 * paths give the same offsets. header_bytes also serves every later header write, stamping today's
 * date and the current count.
 */
#include "store/table_header.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/text.h"
#include "platform/clock.h"
#include "store/dbfntx_error.h"
#include "store/little_endian.h"

namespace zolm::store {

namespace {

constexpr unsigned char kTerminator = 0x0D;

// Upper-cases the name and drops trailing blanks, so a name from a spec and one read from a
// descriptor compare the same way.
std::string upper_name(std::string_view s) {
  std::string out(s);
  make_upper(out);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The first header byte an open takes; any other value makes read_structure report corruption.
bool accepted_version(unsigned char v) { return v == 0x03 || v == 0x07 || memo_version(v); }

}  // namespace

bool memo_version(unsigned char version) { return version == 0x83 || version == 0x87; }

bool has_memo_field(const std::vector<Field>& fields) {
  return std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == 'M'; });
}

// The record length is summed in 64 bits so that many wide fields cannot wrap before the 65535
// check. For example, two C fields of 40000 give 1 + 80000 = 80001, so the result is false.
bool valid_structure(const std::vector<FieldSpec>& specs) {
  std::uint64_t record_length = 1;
  for (const FieldSpec& s : specs) {
    char t = upper_byte(s.type);
    if (t == 'C') {
      if (s.width < 0 || s.width > 65535) return false;
    } else if (t == 'N') {
      if (s.width < 1 || s.width > 255 || s.decimals < 0 || s.decimals > 255) return false;
    } else if (t == 'M') {
      if (s.width < 0 || s.width > 255) return false;
    } else {
      return false;
    }
    // An M field given width 0 counts as 10 bytes, as fields_for lays it out.
    record_length += static_cast<std::uint64_t>(t == 'M' && s.width == 0 ? 10 : s.width);
  }
  std::uint64_t header_length = kHeaderSize + kDescriptorSize * specs.size() + 2;
  return record_length <= 65535 && header_length <= 65535;
}

std::vector<Field> fields_for(const std::vector<FieldSpec>& specs) {
  std::vector<Field> fields;
  for (const FieldSpec& s : specs) {
    Field f;
    // A name is cut to 10 characters, the room its descriptor has.
    f.name = upper_name(std::string_view(s.name).substr(0, std::min<std::size_t>(10, s.name.size())));
    f.type = upper_byte(s.type);
    f.width = f.type == 'M' && s.width == 0 ? 10 : s.width;
    // Decimals are kept only for N; C and M fields get 0.
    f.decimals = f.type == 'N' ? s.decimals : 0;
    fields.push_back(f);
  }
  return fields;
}

// Offsets start at 1 because byte 0 of each record is the deletion flag. For example, widths 10
// and 5 give offsets 1 and 11 and a record length of 16.
std::uint32_t lay_out(std::vector<Field>& fields) {
  std::uint32_t record_length = 1;
  for (Field& f : fields) {
    f.offset = static_cast<int>(record_length);
    record_length += static_cast<std::uint32_t>(f.width);
  }
  return record_length;
}

// For example, 3 fields give 32 + 96 + 2 = 130.
std::uint16_t header_length_for(std::size_t fields) {
  return static_cast<std::uint16_t>(kHeaderSize + kDescriptorSize * fields + 2);
}

// Starts from the held bytes so that bytes 12-31 stay as read; only the version, date, count and
// lengths are set.
HeaderBytes header_bytes(const HeaderBytes& held, bool memo_field, std::uint32_t count, std::uint16_t header_length,
                         std::uint16_t record_length) {
  HeaderBytes h = held;
  h[0] = memo_field ? 0x83 : 0x03;
  platform::LocalDate d = platform::today();
  // The year is stored as an offset from 1900 in one byte.
  h[1] = static_cast<unsigned char>((d.year - 1900) & 0xFF);
  h[2] = static_cast<unsigned char>(d.month);
  h[3] = static_cast<unsigned char>(d.day);
  put_le32(&h[4], count);
  put_le16(&h[8], header_length);
  put_le16(&h[10], record_length);
  return h;
}

std::string new_table_bytes(const HeaderBytes& header, const std::vector<Field>& fields,
                            std::uint16_t header_length) {
  // One byte past the header length holds the end byte that follows zero records. The byte before
  // it stays 0, after the terminator.
  std::string bytes(header_length + 1u, '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  std::memcpy(p, header.data(), header.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    unsigned char* d = p + kHeaderSize + kDescriptorSize * i;
    std::memcpy(d, f.name.data(), f.name.size());
    d[11] = static_cast<unsigned char>(f.type);
    d[16] = static_cast<unsigned char>(f.width & 0xFF);
    d[17] = static_cast<unsigned char>(f.type == 'C' ? (f.width >> 8) : f.type == 'N' ? f.decimals : 0);
  }
  p[header_length - 2] = kTerminator;
  p[header_length] = kEndOfFile;
  return bytes;
}

bool read_structure(platform::File& file, const std::string& name, TableStructure& s, ErrorRecord& error) {
  // Keeps error.tries across the new error, so the caller's retry loop keeps its count.
  auto fail = [&](DbfntxKind kind, int subcode, Allow allow, int os_code) {
    int tries = error.tries;
    error = dbfntx_error(kind, subcode, allow, name, os_code);
    error.tries = tries;
    return false;
  };
  platform::IoResult r = file.read_at(s.header.data(), kHeaderSize, 0);
  if (r.bytes < kHeaderSize) return fail(kReadError, kReadSubcode, Allow::RetryDefault, r.os_code);
  if (!accepted_version(s.header[0])) return fail(kCorruption, kCorruptionSubcode, Allow::RetryDefault, 0);

  int os_code = 0;
  std::int64_t size = file.size(os_code);
  if (size < 0) return fail(kReadError, kReadSubcode, Allow::RetryDefault, os_code);
  s.file_size = static_cast<std::uint64_t>(size);
  s.header_length = get_le16(&s.header[8]);
  // Below 34 there is no room for a terminator; beyond the file there is no
  // room for the descriptors it claims.
  if (s.header_length < kHeaderSize + 2 || s.header_length > s.file_size) {
    return fail(kCorruption, kCorruptionSubcode, Allow::RetryDefault, 0);
  }

  // Integer division drops the two trailing bytes. For example, a header length of 130 gives (130
  // - 32) / 32 = 3 descriptors.
  std::size_t descriptors = (s.header_length - kHeaderSize) / kDescriptorSize;
  std::string bytes(descriptors * kDescriptorSize, '\0');
  r = file.read_at(bytes.data(), bytes.size(), kHeaderSize);
  if (r.bytes < bytes.size()) {
    if (r.os_code != 0) return fail(kReadError, kReadSubcode, Allow::RetryDefault, r.os_code);
    return fail(kCorruption, kCorruptionSubcode, Allow::RetryDefault, 0);
  }

  s.fields.clear();
  for (std::size_t i = 0; i < descriptors; ++i) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data()) + kDescriptorSize * i;
    // A terminator ends the fields early, even when the header length counts more descriptors.
    if (d[0] == kTerminator) break;
    Field f;
    std::size_t len = 0;
    while (len < 10 && d[len] != 0) ++len;
    f.name = upper_name(std::string_view(reinterpret_cast<const char*>(d), len));
    f.type = static_cast<char>(d[11]);
    switch (f.type) {
      case 'C':
        // A C width takes two bytes, so it can reach 65535.
        f.width = d[16] + 256 * d[17];
        break;
      case 'N':
        f.width = d[16];
        f.decimals = d[17];
        break;
      case 'M':
        f.width = d[16];
        break;
      default:
        // An unknown field type offers only Default, since a retry would read the same bytes.
        return fail(kCorruption, kCorruptionSubcode, Allow::Default, 0);
    }
    s.fields.push_back(f);
  }
  const std::uint32_t record_length = lay_out(s.fields);
  // The records are laid out by the descriptors; a header that says
  // otherwise does not describe this file.
  if (record_length > 65535 || record_length != get_le16(&s.header[10])) {
    return fail(kCorruption, kCorruptionSubcode, Allow::Default, 0);
  }
  return true;
}

}  // namespace zolm::store
