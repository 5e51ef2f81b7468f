// Direct file operations: files by name or through a numeric handle, taken
// byte for byte in the working directory. They fail silently (their results
// are the only sign), except for the files they write: a create that fails
// raises a create error, and a write that cannot put all its bytes on disk a
// write error, so an output that cannot be made or filled (a directory of
// its name, a read-only folder, a full disk) never passes unnoticed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "platform/file.h"

namespace zolm {

// The create and write errors of a direct file: subsystem "TERM", generic
// codes 20 and 24, the same subcodes as the create and the write of the
// normaliser's block copy.
inline constexpr int kDirectCreateSubcode = 2020;
inline constexpr int kDirectWriteSubcode = 2024;

class DirectFiles {
 public:
  explicit DirectFiles(ErrorHandler& errors) : errors_(errors) {}
  DirectFiles(const DirectFiles&) = delete;
  DirectFiles& operator=(const DirectFiles&) = delete;

  // True for an entry of that name that is not a directory.
  bool FILE(const std::string& name) const;
  // Opens an existing file for reading at position 0 without holding it
  // against others; -1 on failure.
  int FOPEN(const std::string& name);
  // Creates the file empty (or empties it), read-write at position 0, held
  // exclusively while open. A failure raises the create error with Retry and
  // Default (Quit ends the run); -1 after Default.
  int FCREATE(const std::string& name);
  // Reads up to count bytes (at most the buffer's length) into the buffer
  // from its first byte on, in place; returns the bytes read, 0 at the end,
  // on failure and for an unknown handle. The file is read ahead in large
  // pieces: a walk through it in small blocks makes few reads. What was
  // read ahead is forgotten at a write through the same handle.
  std::int64_t FREAD(int handle, std::string& buffer, std::int64_t count);
  // Writes the text, or its first count bytes when count is smaller; with
  // nothing to write the file is cut at the current position. Returns the
  // bytes written.
  std::int64_t FWRITE(int handle, std::string_view text,
                      std::optional<std::int64_t> count = std::nullopt);
  // True when the handle was open and is now closed.
  bool FCLOSE(int handle);
  // Deletes exactly the file of that name (no wildcards, no extension
  // added); 0, or -1 on failure.
  int FERASE(const std::string& name);

 private:
  struct OpenFile {
    platform::File file;
    std::string name;
    std::uint64_t position = 0;
    std::string ahead;  // the file's bytes from ahead_at on, read ahead
    std::uint64_t ahead_at = 0;
  };

  int keep(platform::File file, const std::string& name);
  OpenFile* find(int handle);

  ErrorHandler& errors_;
  std::map<int, OpenFile> open_;
};

}  // namespace zolm
