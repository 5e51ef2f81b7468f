// libFuzzer entry of the key_decoder target (fuzz/targets/fuzz_targets.h); it runs
// in a scratch folder of its own.
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zolm::fuzz::enter_scratch_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zolm::fuzz::key_decoder(data, size);
  return 0;
}
