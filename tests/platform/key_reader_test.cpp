/*
 * Checks KeyReader, which reads bytes from a file descriptor and hands out one decoded key for
 * each call to next, whose argument is how long it may wait. A pipe feeds the bytes: code 0 means
 * no key yet, a lone ESC is held until a following byte or the end of waiting decides it, and
 * closing the write end lets the bytes that are left decode as complete input.
 */
#include "platform/key_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/key_codes.h"

namespace zolm::platform {
namespace {

// Owns both ends of a pipe; close_write sets the write end to -1 so the destructor does not close
// it a second time.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    close_write();
    ::close(fds_[0]);
  }
  int read_end() const { return fds_[0]; }
  void write(const std::string& s) { EXPECT_EQ(::write(fds_[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  void close_write() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// Keys written together come out one per call; with the buffer empty, next(0) gives 0, and at_end
// stays false because the write end is still open.
TEST(KeyReader, KeysInOrder) {
  Pipe p;
  KeyReader reader(p.read_end());
  p.write("a\x1b[Bz");
  EXPECT_EQ(reader.next(0).code, 'a');
  EXPECT_EQ(reader.next(0).code, keys::down);
  EXPECT_EQ(reader.next(0).code, 'z');
  EXPECT_EQ(reader.next(0).code, 0);
  EXPECT_FALSE(reader.at_end());
}

// The ESC must come back well within the 500 allowed, under 400.
TEST(KeyReader, LoneEscWaitsForTheTimeout) {
  Pipe p;
  KeyReader reader(p.read_end());
  p.write("\x1b");
  EXPECT_EQ(reader.next(0).code, 0);  // could still be the start of a sequence
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(reader.next(500).code, keys::esc);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

TEST(KeyReader, EscThenLetterWithinTheTimeoutIsAlt) {
  Pipe p;
  KeyReader reader(p.read_end());
  p.write("\x1b");
  EXPECT_EQ(reader.next(0).code, 0);
  p.write("c");
  EXPECT_EQ(reader.next(0).code, keys::alt_c);
}

// After the write end closes, the held ESC decodes on its own, and the next call finds nothing
// left.
TEST(KeyReader, EndOfInputDecodesWhatIsLeft) {
  Pipe p;
  KeyReader reader(p.read_end());
  p.write("x\x1b");
  p.close_write();
  EXPECT_EQ(reader.next(0).code, 'x');
  EXPECT_EQ(reader.next(100).code, keys::esc);
  EXPECT_EQ(reader.next(100).code, 0);
  EXPECT_TRUE(reader.drained());
}

// A key that arrives during the wait is returned; é decodes to 0x82, its code page 437 code, as in
// the decoder table.
TEST(KeyReader, WaitsForAKeyThatComesLater) {
  Pipe p;
  KeyReader reader(p.read_end());
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    p.write("\xc3\xa9");
  });
  EXPECT_EQ(reader.next(2000).code, 0x82);
  writer.join();
}

}  // namespace
}  // namespace zolm::platform
