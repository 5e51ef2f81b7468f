#include "runtime/direct_files.h"

#include <algorithm>
#include <vector>

namespace zolm {

bool DirectFiles::FILE(const std::string& name) const {
  return !name.empty() && platform::file_exists(name);
}

int DirectFiles::keep(platform::File file, const std::string& name) {
  if (!file.is_open()) return -1;
  const int handle = file.fd();
  open_[handle] = OpenFile{std::move(file), name, 0};
  return handle;
}

DirectFiles::OpenFile* DirectFiles::find(int handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

int DirectFiles::FOPEN(const std::string& name) {
  int os_code = 0;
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
  const auto n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), buffer.size());
  std::vector<char> got(n);
  platform::IoResult r = f->file.read_at(got.data(), n, f->position);
  if (r.os_code != 0) return 0;
  std::copy_n(got.begin(), r.bytes, buffer.begin());
  f->position += r.bytes;
  return static_cast<std::int64_t>(r.bytes);
}

std::int64_t DirectFiles::FWRITE(int handle, std::string_view text,
                                 std::optional<std::int64_t> count) {
  OpenFile* f = find(handle);
  if (f == nullptr) return 0;
  std::size_t n = text.size();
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
