// Checks that every table and memo file left in a folder is sound, whatever
// ended the run that wrote it: a table's header counts exactly the whole
// records on disk and nothing but an end byte follows them; a memo file's
// next free block lies at or past its end (the second end byte of a text one
// short of a block may stand on it). With python3-dbfread installed, every
// table must also open in it and give that many records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/dbfread.h"
#include "support/shell.h"
#include "support/table_fixtures.h"
#include "support/temp_dir.h"

namespace zolm::test {

// One line per fault found in the .dbf and .dbt files of the folder; empty
// when all are sound.
inline std::string byte_faults(const std::filesystem::path& folder) {
  std::string faults;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path& p = entry.path();
    const std::string name = p.filename().string();
    const std::string bytes = read_file(p);
    if (p.extension() == ".dbf") {
      if (bytes.size() < 34) {
        faults += name + ": no header\n";
        continue;
      }
      const std::uint32_t count = le32_at(bytes, 4);
      const std::uint16_t header = le16_at(bytes, 8);
      const std::uint16_t record = le16_at(bytes, 10);
      if (header > bytes.size() || record == 0) {
        faults += name + ": header beyond the file\n";
        continue;
      }
      // Exactly the counted records, and nothing after them but the end byte
      // (with a record length of 1 the end byte alone tells them apart).
      const std::uint64_t body = bytes.size() - header;
      const std::uint64_t counted = static_cast<std::uint64_t>(count) * record;
      const bool true_count = body == counted || (body == counted + 1 && bytes.back() == '\x1A');
      if (!true_count) {
        faults += name + ": header counts " + std::to_string(count) + ", file holds " +
                  std::to_string(body / record) + " records and " + std::to_string(body % record) +
                  " bytes more\n";
      }
    } else if (p.extension() == ".dbt") {
      if (bytes.size() < 512 || bytes.compare(8, 7, "Tavrosk") != 0) {
        faults += name + ": no header block\n";
        continue;
      }
      const std::uint64_t next_free = le32_at(bytes, 0);
      const std::uint64_t end = bytes.size();
      const bool spill = end == 512 * next_free + 1 && bytes.back() == '\x1A';
      if (512 * next_free < end && !spill) {
        faults += name + ": next free block " + std::to_string(next_free) + " lies before the end at " +
                  std::to_string(end) + "\n";
      }
    }
  }
  return faults;
}

// The same for each folder, and each table read through python3-dbfread when
// it is installed.
inline std::string table_faults(const std::vector<std::filesystem::path>& folders) {
  std::string faults;
  for (const auto& folder : folders) {
    std::string f = byte_faults(folder);
    if (!f.empty()) faults += folder.string() + ":\n" + f;
  }
  if (!dbfread_available() || folders.empty()) return faults;
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("zolm-check-" + std::to_string(::getpid()) + ".py");
  std::ofstream(script, std::ios::binary) << R"(import glob, os, struct, sys
import dbfread
for folder in sys.argv[1:]:
    for f in sorted(glob.glob(os.path.join(folder, '*.dbf'))):
        count = struct.unpack('<I', open(f, 'rb').read(8)[4:8])[0]
        try:
            table = dbfread.DBF(f, load=False, char_decode_errors='ignore')
            read = sum(1 for _ in table) + sum(1 for _ in table.deleted)
        except Exception as e:
            print('%s: dbfread: %s' % (f, e))
            continue
        if read != count:
            print('%s: dbfread reads %d records, the header counts %d' % (f, read, count))
)";
  std::string arguments;
  for (const auto& folder : folders) arguments += " " + quoted(folder.string());
  faults += shell_output("/usr/bin/python3 " + quoted(script.string()) + arguments + " 2>&1");
  std::filesystem::remove(script);
  return faults;
}

}  // namespace zolm::test
