// A generator of realistic citation-index exports in the tagged plain-text
// format, for the benchmarks and the whole-run checksum test. The same options
// always give the same bytes: it uses its own random numbers (no library
// distribution, whose results differ between library versions) and no clock.
//
// Each record varies which tags it has and how long its lists are: author
// lists of 1 to 200 names with full names and e-mails, addresses with and
// without bracketed author lists (many naming a single author), cited
// references of every shape (with DOI, year-first, numbers that read as
// patents, no comma at all, lines long enough to be broken into two and three
// pieces), keywords over several lines, abstracts of up to 10,000 characters,
// years from 1900 to the last year, a few records without "PY", and UTF-8
// names. The records start with a UTF-8 byte-order mark and "FN"/"VR" lines
// and end with "EF", with LF line ends, as saved files do.
//
// The whole-run checksum test (tests/e2e/whole_run_checksums.txt) pins the
// files of runs on these exports: any change to what this generator writes
// changes those checksums, which must then be made anew from a run.
#pragma once

#include <cstdint>
#include <ostream>

namespace zolm::bench {

struct ExportOptions {
  long records = 500;
  std::uint64_t seed = 1;
  int last_year = 2025;  // the latest publication and cited year
  // Some reprint lines name several corresponding authors, each with an
  // address of its own and the entries separated by ".; ", as current exports
  // write them. Off by default, so that the exports of the benchmarks and of
  // the whole-run checksum keep their bytes.
  bool several_reprint_authors = false;
  // Every record's first author is "Wang, XM" with the full name "Wang,
  // Xiaoming", and every record has addresses whose bracketed lists name him
  // first, by that short name, beside at least one more author: the full names
  // never hold the name, so each of these lookups falls back to the author
  // names, where every record has a row under the same key. Off by default.
  bool short_name_in_every_address = false;
};

// Writes an export of options.records records to out.
void write_export(std::ostream& out, const ExportOptions& options);

}  // namespace zolm::bench
