// The libFuzzer entry points of one target (fuzz/targets/fuzz_targets.h): the
// fuzzer first moves into a scratch folder of its own, then hands each input
// to the target's body.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_folder.h"
#include "fuzz/targets/fuzz_targets.h"

#define ZOLM_FUZZER(target)                                                          \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                               \
    zolm::fuzz::enter_scratch_folder();                                              \
    return 0;                                                                        \
  }                                                                                  \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    zolm::fuzz::target(data, size);                                                  \
    return 0;                                                                        \
  }
