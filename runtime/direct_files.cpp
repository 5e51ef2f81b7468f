/*
 * Keeps the files opened by name in a map from handle to open file, where each entry holds its
 * file, name, position and a read-ahead buffer. FOPEN and FCREATE add entries, FREAD and FWRITE
 * move the position, and FCLOSE removes the entry. Reads are served from the buffer, which is
 * filled again whenever the requested bytes lie outside it. A write empties the buffer first. Only
 * the create and a short write raise errors.
 */
#include "runtime/direct_files.h"

#include <algorithm>

namespace zolm {

namespace {

// FREAD reads the file ahead in pieces of this many bytes.
constexpr std::size_t kReadAhead = 64 * 1024;

}  // namespace

bool DirectFiles::FILE(const std::string& name) const {
  return !name.empty() && platform::file_exists(name);
}

int DirectFiles::keep(platform::File file, const std::string& name) {
  if (!file.is_open()) return -1;
  // The file's descriptor serves as the handle, so two open files never share a key.
  const int handle = file.fd();
  open_[handle] = OpenFile{std::move(file), name, 0, {}, 0};
  return handle;
}

DirectFiles::OpenFile* DirectFiles::find(int handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

int DirectFiles::FOPEN(const std::string& name) {
  int os_code = 0;
  // The OS code is dropped: a failed open gives only -1.
  return keep(platform::File::open_read_unlocked(name, os_code), name);
}

int DirectFiles::FCREATE(const std::string& name) {
  ErrorRecord error{"TERM", 20, kDirectCreateSubcode, "", name, "", 0, true, true, 0};
  for (;;) {
    int os_code = 0;
    platform::File file = platform::File::create_exclusive(name, os_code);
    if (file.is_open()) return keep(std::move(file), name);
    error.os_code = os_code;
    if (errors_.raise(error) == Choice::Default) return -1;
  }
}

std::int64_t DirectFiles::FREAD(int handle, std::string& buffer, std::int64_t count) {
  OpenFile* f = find(handle);
  if (f == nullptr || count <= 0) return 0;
  // Capped by the buffer: a count of 100 with a 10-byte buffer reads 10 bytes.
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), buffer.size()));
  // With position 70000 and 65536 bytes read ahead from 0, the request does not fit, so a new
  // piece is read from 70000.
  if (f->position < f->ahead_at || f->position + n > f->ahead_at + f->ahead.size()) {
    // Not all of it read ahead: a new piece from the position on.
    f->ahead.resize(std::max(n, kReadAhead));
    f->ahead_at = f->position;
    platform::IoResult r = f->file.read_at(f->ahead.data(), f->ahead.size(), f->position);
    f->ahead.resize(r.bytes);
    // A failing read that still delivered the n bytes is served; otherwise the piece is dropped
    // and nothing is read.
    if (r.os_code != 0 && r.bytes < n) {
      f->ahead.clear();
      return 0;
    }
  }
  const std::size_t from = static_cast<std::size_t>(f->position - f->ahead_at);
  // Near the end of the file fewer than n bytes remain; at the end the piece is empty and got is
  // 0.
  const std::size_t got = std::min(n, f->ahead.size() - from);
  std::copy_n(f->ahead.data() + from, got, buffer.begin());
  f->position += got;
  return static_cast<std::int64_t>(got);
}

std::int64_t DirectFiles::FWRITE(int handle, std::string_view text,
                                 std::optional<std::int64_t> count) {
  OpenFile* f = find(handle);
  if (f == nullptr) return 0;
  // Cleared so that a read after this write cannot return bytes from before it.
  f->ahead.clear();
  std::size_t n = text.size();
  // A negative or zero count writes nothing, and the file is cut at the position.
  if (count) n = *count <= 0 ? 0 : std::min<std::uint64_t>(static_cast<std::uint64_t>(*count), n);
  if (n == 0) {
    f->file.truncate(f->position);
    return 0;
  }
  platform::IoResult r = f->file.write_at(text.data(), n, f->position);
  f->position += r.bytes;
  if (r.bytes < n) {
    ErrorRecord error{"TERM", 24, kDirectWriteSubcode, "", f->name, "",
                      r.os_code != 0 ? r.os_code : 112, false, true, 0};
    errors_.raise(error);
  }
  return static_cast<std::int64_t>(r.bytes);
}

bool DirectFiles::FCLOSE(int handle) { return open_.erase(handle) == 1; }

int DirectFiles::FERASE(const std::string& name) {
  // Wildcards are not file names here; nothing matches them.
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return -1;
  return platform::erase_file(name) == 0 ? 0 : -1;
}

}  // namespace zolm
