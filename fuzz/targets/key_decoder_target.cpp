/*
 * Decodes the input in two passes, first incomplete then complete, checking each step consumes no
 * more than remains.
 */
#include <cstdlib>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/key_decoder.h"

namespace zolm::fuzz {

void key_decoder(const std::uint8_t* data, std::size_t size) {
  for (bool complete : {false, true}) {
    std::string_view rest = bytes_of(data, size);
    while (!rest.empty()) {
      const platform::DecodedInput d = platform::decode_input(rest, complete);
      if (d.consumed > rest.size()) std::abort();
      // Incomplete input may await more bytes, so zero consumed just ends that pass.
      if (d.consumed == 0) {
        if (complete) std::abort();  // nothing more will come: it must move on
        break;
      }
      rest.remove_prefix(d.consumed);
    }
  }
}

}  // namespace zolm::fuzz
