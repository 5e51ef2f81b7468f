#include "store/table_records.h"

#include <algorithm>
#include <cstring>

#include "store/dbfntx_error.h"

namespace zolm::store {

namespace {

// Committed records gather up to this many bytes before one write.
constexpr std::size_t kBufferBytes = 1024 * 1024;
// A forward walk fetches up to this many bytes at once: little enough that
// the records fetched are still in the processor's cache when the walk
// reaches them (the whole run took about 4 % less time than with fetches
// of kBufferBytes, while smaller writes made it slower).
constexpr std::size_t kReadBytes = 128 * 1024;

}  // namespace

std::uint32_t TableRecords::buffer_records() const {
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, kBufferBytes / record_length()));
}

std::uint32_t TableRecords::read_records() const {
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadBytes / record_length()));
}

void TableRecords::set_shape(std::uint16_t header_length, std::uint16_t record_length) {
  disk_.set_shape(header_length, record_length);
  blocks_.set_record_length(record_length);
  out_.set_shape(record_length, buffer_records());
  ahead_.set_shape(record_length, read_records());
}

// Records that would lie behind records a failed write never stored are
// dropped: the file keeps no hole, and its header will count only the
// records in front of the gap.
void TableRecords::flush(bool quiet) {
  if (out_.empty()) return;
  const std::uint32_t first = out_.first();
  const std::uint32_t records = out_.count();
  out_.clear();
  const int code = disk_.write_records(file_, first, out_.data(), records);
  if (code != 0 && !quiet) {
    raise_error(services_, dbfntx_error(kWriteError, kWriteSubcode, Allow::QuitOnly, name_, code));
  }
}

// Reads the block that holds record n into the block cache; false after a
// read error (raised).
bool TableRecords::read_block(std::uint32_t n) {
  const std::size_t rl = record_length();
  const std::uint32_t number = blocks_.block_of(n);
  const std::uint32_t first = blocks_.first_of_block(number);
  const std::uint32_t want = std::min(blocks_.records_per_block(), count_ - first + 1);
  if (out_.overlaps(first, first + want)) flush();
  std::string bytes = blocks_.buffer_for(number);
  bytes.resize(static_cast<std::size_t>(want) * rl);
  platform::IoResult r = file_.read_at(bytes.data(), bytes.size(), disk_.offset_of(first));
  const std::uint32_t got = static_cast<std::uint32_t>(r.bytes / rl);
  if (got <= n - first) {
    raise_error(services_, dbfntx_error(kReadError, kReadSubcode, Allow::QuitOnly, name_, r.os_code));
    return false;
  }
  blocks_.keep(number, std::move(bytes), got);
  return true;
}

// While the table is also visited out of order (it has blocks cached), the
// whole blocks that a forward read fetched are kept as blocks too: a walk
// through an order that takes turns between a few runs of records (an order
// by article number, where "n1", "n10", "n100" and "n1000" each lead a run of
// its own) finds each run again after the others instead of fetching it anew.
void TableRecords::keep_read_ahead_as_blocks() {
  if (blocks_.empty() || !blocks_.pays(count_) || ahead_.count() == 0) return;
  blocks_.keep_run(ahead_.first(), ahead_.data(), ahead_.count(), count_);
}

// Record n as the file holds it, from the read-ahead or a block, without
// reading; nullptr when neither has it.
const char* TableRecords::held_record(std::uint32_t n) const {
  if (ahead_.holds(n)) return ahead_.record(n);
  return blocks_.peek(n);
}

// Record n from a held block, as fetch() would serve it.
const char* TableRecords::block_in_place(std::uint32_t n) {
  if (blocks_.empty() || !blocks_.pays(count_)) return nullptr;
  const char* held = blocks_.find(n);
  if (held != nullptr) ahead_.passed(n);
  return held;
}

// Whether records [first, end) are all held without reading.
bool TableRecords::holds_records(std::uint32_t first, std::uint32_t end) const {
  for (std::uint32_t r = first; r < end; ++r) {
    if (held_record(r) == nullptr) return false;
  }
  return true;
}

void TableRecords::store(std::uint32_t n, const char* bytes, bool quiet) {
  ahead_.update(n, bytes);
  blocks_.update(n, bytes);
  if (out_.holds(n)) {
    std::memcpy(out_.record(n), bytes, record_length());
    return;
  }
  // A record a little ahead of the gathered ones (no more than a block's
  // worth, or a few records, between): the records in between are taken from
  // the read-ahead or the blocks (the bytes the file holds anyway), so a scan
  // or a walk that changes every few records still writes in large pieces,
  // without writing much that did not change.
  const std::uint32_t gap_end = out_.end();
  if (!out_.empty() && n > gap_end && n - gap_end <= std::max(ReadAhead::kScanStep, blocks_.records_per_block()) &&
      n - out_.first() < out_.capacity() && holds_records(gap_end, n)) {
    for (std::uint32_t gap = gap_end; gap < n; ++gap) out_.append(held_record(gap));
  }
  if (!out_.takes_next(n)) {
    flush(quiet);
    out_.start_at(n);
  }
  out_.append(bytes);
}

void TableRecords::fetch(std::uint32_t n, char* dst, bool sequential) {
  const std::size_t rl = record_length();
  if (out_.holds(n)) {
    std::memcpy(dst, out_.record(n), rl);
    ahead_.passed(n);
    return;
  }
  if (!ahead_.holds(n)) {
    const bool forward = ahead_.forward(n, sequential);
    if (blocks_.pays(count_) && (!blocks_.empty() || !forward)) {
      const char* held = blocks_.find(n);
      if (held == nullptr && !forward) {
        if (!read_block(n)) {
          std::memset(dst, ' ', rl);
          return;
        }
        held = blocks_.find(n);
      }
      if (held != nullptr) {
        std::memcpy(dst, held, rl);
        ahead_.passed(n);
        return;
      }
    }
    const std::uint32_t want = ahead_.records_to_fetch(n, sequential, count_ - n + 1);
    if (out_.overlaps(n, n + want)) flush();
    char* buffer = ahead_.buffer(want);
    platform::IoResult r = file_.read_at(buffer, static_cast<std::size_t>(want) * rl, disk_.offset_of(n));
    const std::uint32_t got = static_cast<std::uint32_t>(r.bytes / rl);
    if (got == 0) {
      raise_error(services_, dbfntx_error(kReadError, kReadSubcode, Allow::QuitOnly, name_, r.os_code));
      std::memset(dst, ' ', rl);
      return;
    }
    ahead_.filled(n, got);
    keep_read_ahead_as_blocks();
  }
  std::memcpy(dst, ahead_.record(n), rl);
  ahead_.served(n);
}

bool TableRecords::holds_every_record() const {
  if (disk_.whole() == count_) return true;
  return !out_.empty() && out_.first() <= disk_.whole() + 1 && out_.end() - 1 == count_;
}

}  // namespace zolm::store
