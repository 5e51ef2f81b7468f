#include "store/sdf_import.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/file.h"
#include "store/open_asking.h"

namespace zolm::store {

namespace {

// Reads the text file front to back through one large buffer.
constexpr std::size_t kChunk = 1 << 20;

// SDF/1001: the text file to import cannot be opened.
constexpr int kSdfOpenSubcode = 1001;

platform::File open_text(Services& services, const std::string& name) {
  ErrorRecord error;
  error.subsystem = "SDF";
  error.generic_code = 21;
  error.subcode = kSdfOpenSubcode;
  error.description = "Open error";
  error.file_name = name;
  error.can_retry = true;
  error.can_default = true;
  return open_asking(services, error, [&](int& os_code) {
    return platform::File::open_shared_read(name, os_code);
  });
}

// Collects one line's first R bytes (blank-padded) behind a blank deletion
// flag and appends it as a record.
class RecordMaker {
 public:
  RecordMaker(WorkArea& area, Services& services, std::size_t width, const RecordShaper& shape)
      : area_(area), services_(services), width_(width), record_(width + 1, ' '), shape_(shape) {}

  void add(const char* bytes, std::size_t n) {
    if (used_ < width_) {
      const std::size_t take = std::min(n, width_ - used_);
      std::memcpy(&record_[1 + used_], bytes, take);
      used_ += take;
    }
    any_ = true;
  }
  void end_line() {
    services_.keyboard.check();
    area_.append_blank();
    if (shape_) shape_(std::span<char>(record_));
    area_.write_raw_record(record_);
    std::memset(record_.data(), ' ', record_.size());
    used_ = 0;
    any_ = false;
  }
  bool any() const { return any_; }

 private:
  WorkArea& area_;
  Services& services_;
  std::size_t width_;
  std::string record_;
  const RecordShaper& shape_;
  std::size_t used_ = 0;
  bool any_ = false;
};

}  // namespace

void import_sdf(WorkAreas& areas, const std::string& name, const RecordShaper& shape) {
  Services& services = areas.services();
  FrameGuard frame(services.frames, "__DBSDF");
  TableFile* table = areas.require_table("__DBSDF");
  if (!table) return;
  WorkArea& area = areas.current();
  const std::string file_name = with_extension(name, ".txt");
  platform::File file = open_text(services, file_name);
  if (!file.is_open()) return;

  int os_code = 0;
  const std::int64_t size = file.size(os_code);
  if (size <= 0) return;
  // A 0x1A is dropped only as the very last byte of the file.
  std::uint64_t end = static_cast<std::uint64_t>(size);
  {
    char last = 0;
    if (file.read_at(&last, 1, end - 1).bytes == 1 && last == 0x1A) --end;
  }

  RecordMaker maker(area, services, table->record_length() - 1u, shape);
  std::vector<char> buffer(kChunk);
  bool pending_cr = false;  // the previous chunk ended in a CR
  std::uint64_t offset = 0;
  while (offset < end) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - offset));
    const platform::IoResult got = file.read_at(buffer.data(), want, offset);
    if (got.bytes == 0) break;
    offset += got.bytes;
    const char* p = buffer.data();
    const char* stop = p + got.bytes;
    if (pending_cr) {
      pending_cr = false;
      if (*p == '\n') {
        maker.end_line();
        ++p;
      } else {
        maker.add("\r", 1);
      }
    }
    while (p < stop) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
      if (!cr) {
        maker.add(p, static_cast<std::size_t>(stop - p));
        break;
      }
      if (cr > p) maker.add(p, static_cast<std::size_t>(cr - p));
      if (cr + 1 == stop) {
        pending_cr = true;  // decided by the next chunk
        break;
      }
      if (cr[1] == '\n') {
        maker.end_line();
        p = cr + 2;
      } else {
        maker.add(cr, 1);  // a lone CR is an ordinary byte
        p = cr + 1;
      }
    }
  }
  if (pending_cr) maker.add("\r", 1);
  if (maker.any()) maker.end_line();
}

}  // namespace zolm::store
