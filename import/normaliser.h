// The export normaliser: copies "data.txt" into "data2.txt" block by block so
// that every line ends with CR LF and no line is longer than 202 bytes.
//
// The input is cut into logical blocks of 100 bytes, counted from the start of
// the file, and each block is changed on its own: the bytes 0xFF and 0xFE are
// dropped, a CR that is still the 100th byte is cut off, every LF becomes
// CR LF, each pair CR CR becomes one CR (scanning from the left), and a block
// without LF gets the continuation marker "|||", CR LF and three blanks. The
// last block (fewer than 100 bytes, possibly none) is padded with blanks and
// written without its trailing blanks. The output depends only on the blocks,
// so the files are read and written through large buffers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/services.h"

namespace zolm {

struct RunContext;

inline constexpr std::size_t kNormaliserBlock = 100;

// Appends the normalised form of one logical block to out. block holds the
// bytes read for it: exactly 100 for every block but the last, fewer (maybe
// none) for the last one, which is blank-padded and trimmed on the right.
void normalise_block(std::string_view block, std::string& out);

// The whole transformation in memory: the bytes of "data2.txt" for the bytes
// of "data.txt".
std::string normalise_bytes(std::string_view input);

// The subcodes of the errors the copy raises (subsystem "TERM"): the open of
// the input, the creation of the output, a failed read and a failed write.
inline constexpr int kNormaliserOpenSubcode = 2021;
inline constexpr int kNormaliserCreateSubcode = 2020;
inline constexpr int kNormaliserReadSubcode = 2023;
inline constexpr int kNormaliserWriteSubcode = 2024;

// Copies input_name into output_name (erased, then created) through the
// normalisation. A failure to open, create, read or write raises an error
// with the choices Quit and Retry; Retry repeats the failed operation.
void normalise_file(Services& services, const std::string& input_name = "data.txt",
                    const std::string& output_name = "data2.txt");

// Looks through the bytes of an input, given piece by piece, for a line that
// the line import will see with the tag "PT ": a line (at the start of the
// input or after a LF) whose first bytes are "PT" followed by a blank, a CR,
// a LF or the end of the input. The bytes 0xFF and 0xFE do not count
// anywhere, since the normaliser drops them. A tab-delimited or CSV file, a
// UTF-16 file and an empty one hold no such line.
class RecordStartScan {
 public:
  // Takes the next bytes; true once such a line has been seen.
  bool feed(std::string_view bytes);
  // The end of the input ("PT" may be its last bytes); true when one was seen.
  bool finish();

 private:
  enum class State { kLineStart, kP, kPT, kInLine };
  State state_ = State::kLineStart;
  bool found_ = false;
};

// Whether the bytes hold such a line.
bool holds_record_start(std::string_view input);

// What the run says, on the screen and on standard error, when "data.txt"
// holds no record, and the exit code it then ends with.
inline constexpr std::string_view kNoRecordsText =
    "data.txt holds no records: no line begins with \"PT \". Save the records as a Plain text file.";
inline constexpr int kNoRecordsExitCode = 3;

// The third step of the run (MAIN has cleared the screen and shown
// "Processing. Please wait." at row 12, column 1): switches console output
// off (it stays off until the year window) and copies "data.txt" into
// "data2.txt". Before anything is
// written, a "data.txt" that holds no record start ends the run: the screen
// is cleared and shows kNoRecordsText from row 12, column 1, the text goes to
// standard error, and RunStop carries exit code 3.
void normalise_export(RunContext& ctx);

}  // namespace zolm
