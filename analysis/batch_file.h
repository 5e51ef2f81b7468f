// The second step of SC09: the batch citation file "batch.txt", one line per
// `core` record with its source, year, volume, first page, first author and
// article key, each followed by "|".
#pragma once

namespace zolm {

struct RunContext;

// Indexes `au` on "nr" (nr.ntx), writes "batch.txt" through the echo file and
// ends with the full reset.
void write_batch_file(RunContext& ctx);

}  // namespace zolm
