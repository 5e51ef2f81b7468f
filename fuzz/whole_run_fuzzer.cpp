// The fuzzer of the whole_run target.
#include "fuzz/fuzzer_entry.h"

ZOLM_FUZZER(whole_run)
