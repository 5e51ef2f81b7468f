// The fuzzer of the normaliser target.
#include "fuzz/fuzzer_entry.h"

ZOLM_FUZZER(normaliser)
