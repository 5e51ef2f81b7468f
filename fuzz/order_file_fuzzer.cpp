// The fuzzer of the order_file target.
#include "fuzz/fuzzer_entry.h"

ZOLM_FUZZER(order_file)
