#include "import/normaliser.h"

#include <array>
#include <cstring>
#include <cstdint>
#include <vector>

#include "core/text.h"
#include "platform/file.h"
#include "platform/standard_error.h"
#include "store/open_asking.h"
#include "runtime/run_context.h"

namespace zolm {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kMarker = "|||\r\n   ";

// Input is read in chunks of whole blocks; output is written once it holds
// about this many bytes.
constexpr std::size_t kChunkBlocks = 10000;
constexpr std::size_t kChunkBytes = kChunkBlocks * kNormaliserBlock;
constexpr std::size_t kFlushBytes = 1 << 20;

// The record of a failed open, create, read or write: Quit and Retry only,
// so only Retry can come back from raising it.
ErrorRecord file_error(int generic_code, int subcode, const std::string& name) {
  ErrorRecord error;
  error.subsystem = "TERM";
  error.generic_code = generic_code;
  error.subcode = subcode;
  error.file_name = name;
  error.can_retry = true;
  error.can_default = false;
  return error;
}

void raise_file_error(Services& services, ErrorRecord& error, int os_code) {
  error.os_code = os_code;
  services.errors.raise(error);
}

class Writer {
 public:
  Writer(Services& services, platform::File& file, const std::string& name)
      : services_(services), file_(file), name_(name) {}

  std::string& buffer() { return buffer_; }

  void flush() {
    if (buffer_.empty()) return;
    FrameGuard frame(services_.frames, "FWRITE");
    ErrorRecord error = file_error(24, kNormaliserWriteSubcode, name_);
    for (;;) {
      platform::IoResult put = file_.write_at(buffer_.data(), buffer_.size(), offset_);
      if (put.os_code == 0) break;
      raise_file_error(services_, error, put.os_code);
    }
    offset_ += buffer_.size();
    buffer_.clear();
  }

 private:
  Services& services_;
  platform::File& file_;
  const std::string& name_;
  std::string buffer_;
  std::uint64_t offset_ = 0;
};

// Reads up to n bytes at offset; a failed read raises until it succeeds.
std::size_t read_chunk(Services& services, const platform::File& file, const std::string& name,
                       char* into, std::size_t n, std::uint64_t offset) {
  FrameGuard frame(services.frames, "FREAD");
  ErrorRecord error = file_error(23, kNormaliserReadSubcode, name);
  for (;;) {
    platform::IoResult got = file.read_at(into, n, offset);
    if (got.os_code == 0) return got.bytes;
    raise_file_error(services, error, got.os_code);
  }
}

}  // namespace

void normalise_block(std::string_view block, std::string& out) {
  const bool last = block.size() < kNormaliserBlock;

  // The common block: full and without CR, 0xFE and 0xFF. The rules below
  // then come down to this: each LF becomes CR LF, and a block without LF
  // gets the marker.
  const auto lacks = [&](char c) { return std::memchr(block.data(), c, block.size()) == nullptr; };
  if (!last && lacks(kCr) && lacks('\xFE') && lacks('\xFF')) {
    std::size_t from = 0;
    for (std::size_t lf; (lf = block.find(kLf, from)) != std::string_view::npos; from = lf + 1) {
      out.append(block.data() + from, lf - from);
      out.append("\r\n", 2);
    }
    out.append(block.data() + from, block.size() - from);
    if (from == 0) out.append(kMarker);
    return;
  }

  // The block padded with blanks, without 0xFF and 0xFE.
  std::array<char, kNormaliserBlock> kept;
  std::size_t n = 0;
  for (std::size_t i = 0; i < kNormaliserBlock; ++i) {
    const char c = i < block.size() ? block[i] : ' ';
    if (c != '\xFF' && c != '\xFE') kept[n++] = c;
  }
  if (n == kNormaliserBlock && kept[n - 1] == kCr) --n;

  // LF -> CR LF and CR CR -> CR in one left-to-right scan: a CR waits until
  // the next byte shows whether it pairs with another CR. The block's bytes
  // are gathered on the stack (at most two per byte and the marker) and
  // appended at once.
  std::array<char, 2 * kNormaliserBlock + 1 + kMarker.size()> changed;
  std::size_t m = 0;
  bool has_lf = false;
  bool pending_cr = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = kept[i];
    if (c == kCr || c == kLf) {
      // A CR, or the CR that an LF brings with it, pairs with a waiting one.
      if (pending_cr) changed[m++] = kCr;
      pending_cr = !pending_cr;
      if (c == kCr) continue;
      has_lf = true;
    }
    if (pending_cr) {
      changed[m++] = kCr;
      pending_cr = false;
    }
    changed[m++] = c;
  }
  if (pending_cr) changed[m++] = kCr;

  if (!has_lf) {
    std::memcpy(changed.data() + m, kMarker.data(), kMarker.size());
    m += kMarker.size();
  }

  if (last) {
    while (m > 0 && changed[m - 1] == ' ') --m;
  }
  out.append(changed.data(), m);
}

std::string normalise_bytes(std::string_view input) {
  std::string out;
  out.reserve(input.size() + input.size() / 8 + 128);
  std::size_t pos = 0;
  while (input.size() - pos >= kNormaliserBlock) {
    normalise_block(input.substr(pos, kNormaliserBlock), out);
    pos += kNormaliserBlock;
  }
  normalise_block(input.substr(pos), out);
  return out;
}

bool RecordStartScan::feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size() && !found_; ++i) {
    const char c = bytes[i];
    if (c == '\xFF' || c == '\xFE') continue;
    switch (state_) {
      case State::kLineStart:
        state_ = c == 'P' ? State::kP : c == kLf ? State::kLineStart : State::kInLine;
        break;
      case State::kP:
        state_ = c == 'T' ? State::kPT : c == kLf ? State::kLineStart : State::kInLine;
        break;
      case State::kPT:
        if (c == ' ' || c == kCr || c == kLf) {
          found_ = true;
        } else {
          state_ = State::kInLine;
        }
        break;
      case State::kInLine: {
        // The rest of the line does not matter: on to the byte after its LF.
        const void* lf = std::memchr(bytes.data() + i, kLf, bytes.size() - i);
        if (lf == nullptr) return false;
        i = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
        state_ = State::kLineStart;
        break;
      }
    }
  }
  return found_;
}

bool RecordStartScan::finish() {
  if (state_ == State::kPT) found_ = true;
  return found_;
}

bool holds_record_start(std::string_view input) {
  RecordStartScan scan;
  return scan.feed(input) || scan.finish();
}

namespace {

platform::File open_input(Services& services, const std::string& name) {
  FrameGuard frame(services.frames, "FOPEN");
  ErrorRecord error = file_error(21, kNormaliserOpenSubcode, name);
  return store::open_asking(services, error, [&](int& os_code) {
    return platform::File::open_shared_read(name, os_code);
  });
}

// Reads the open input from its start until a record start shows or the
// input ends.
bool input_holds_record_start(Services& services, const platform::File& input, const std::string& name) {
  RecordStartScan scan;
  std::vector<char> chunk(kChunkBytes);
  for (std::uint64_t offset = 0;;) {
    const std::size_t got = read_chunk(services, input, name, chunk.data(), chunk.size(), offset);
    if (scan.feed(std::string_view(chunk.data(), got))) return true;
    if (got < chunk.size()) return scan.finish();
    offset += got;
    services.keyboard.check();
  }
}

void copy_normalised(Services& services, const platform::File& input, const std::string& input_name,
                     const std::string& output_name) {
  platform::erase_file(output_name);
  platform::File output;
  {
    FrameGuard frame(services.frames, "FCREATE");
    ErrorRecord error = file_error(20, kNormaliserCreateSubcode, output_name);
    output = store::open_asking(services, error, [&](int& os_code) {
      return platform::File::create_exclusive(output_name, os_code);
    });
  }

  Writer writer(services, output, output_name);
  writer.buffer().reserve(kFlushBytes + kChunkBytes / 4);
  std::vector<char> chunk(kChunkBytes);
  std::uint64_t offset = 0;
  for (;;) {
    const std::size_t got =
        read_chunk(services, input, input_name, chunk.data(), chunk.size(), offset);
    offset += got;
    std::size_t pos = 0;
    for (; got - pos >= kNormaliserBlock; pos += kNormaliserBlock) {
      normalise_block(std::string_view(chunk.data() + pos, kNormaliserBlock), writer.buffer());
      if (writer.buffer().size() >= kFlushBytes) writer.flush();
    }
    if (got < chunk.size()) {
      // The end of the file: what is left is the last block (maybe empty).
      normalise_block(std::string_view(chunk.data() + pos, got - pos), writer.buffer());
      break;
    }
    // Every block read so far goes to disk before a cancel can end the run
    // here or a failed read can end it in the next read.
    writer.flush();
    services.keyboard.check();
  }
  writer.flush();
}

// The screen cleared and the refusal shown from row 12, column 1; on a
// screen too narrow for it as one line, its second sentence goes on row 13,
// so that no word is cut at the edge.
[[noreturn]] void refuse_input_without_records(RunContext& ctx) {
  ctx.screen.clear();
  const std::size_t room = ctx.screen.cols() > 1 ? static_cast<std::size_t>(ctx.screen.cols() - 1) : 0;
  const std::size_t second = kNoRecordsText.find(". ") + 2;
  if (kNoRecordsText.size() <= room) {
    ctx.screen.positioned_output(12, 1, kNoRecordsText);
  } else {
    ctx.screen.positioned_output(12, 1, trim_right(kNoRecordsText.substr(0, second)));
    ctx.screen.positioned_output(13, 1, kNoRecordsText.substr(second));
  }
  platform::write_standard_error(std::string(kNoRecordsText) + "\n");
  throw RunStop{kNoRecordsExitCode};
}

}  // namespace

void normalise_file(Services& services, const std::string& input_name,
                    const std::string& output_name) {
  const platform::File input = open_input(services, input_name);
  copy_normalised(services, input, input_name, output_name);
}

void normalise_export(RunContext& ctx) {
  ctx.settings.console = false;
  const std::string name = "data.txt";
  const platform::File input = open_input(ctx.services, name);
  if (!input_holds_record_start(ctx.services, input, name)) refuse_input_without_records(ctx);
  copy_normalised(ctx.services, input, name, "data2.txt");
}

}  // namespace zolm
