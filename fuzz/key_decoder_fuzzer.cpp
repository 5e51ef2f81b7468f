// The fuzzer of the key_decoder target.
#include "fuzz/fuzzer_entry.h"

ZOLM_FUZZER(key_decoder)
