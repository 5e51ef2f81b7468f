// libFuzzer entry of the table_files target (fuzz/targets/fuzz_targets.h); it runs
// in a scratch folder of its own.
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zolm::fuzz::enter_scratch_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zolm::fuzz::table_files(data, size);
  return 0;
}
