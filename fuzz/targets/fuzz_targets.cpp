/*
 * Pairs each fuzz target's name with its entry function, in a list built once on first call.
 */
#include "fuzz/targets/fuzz_targets.h"

namespace zolm::fuzz {

const std::vector<Target>& targets() {
  static const std::vector<Target> all{
      {"normaliser", normaliser},   {"whole_run", whole_run},   {"key_decoder", key_decoder},
      {"table_files", table_files}, {"order_file", order_file},
  };
  return all;
}

}  // namespace zolm::fuzz
