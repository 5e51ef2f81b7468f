// The fuzzer of the table_files target.
#include "fuzz/fuzzer_entry.h"

ZOLM_FUZZER(table_files)
