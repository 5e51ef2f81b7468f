#!/usr/bin/env bash
# Seed corpora for the fuzz targets in OUT (one folder per target): the seeds
# of fuzz/seeds, pieces of the real exports of ../shared/wos when that folder
# is there, and (given the built program) the tables a run writes from them.
#   fuzz/make_corpus.sh OUT [path/to/zolm]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: fuzz/make_corpus.sh OUT [path/to/zolm]}
zolm=${2:-}
wos="$here/../../shared/wos"

for target in normaliser whole_run key_decoder table_files order_file; do
  mkdir -p "$out/$target"
  cp "$here/seeds/$target/"* "$out/$target/"
done
[ -d "$wos" ] || { echo "no $wos: only the seeds of fuzz/seeds"; exit 0; }

for export in "$wos"/*.txt; do
  name=$(basename "$export" .txt)
  for kb in 1 4 16 64; do
    head -c $((kb * 1024)) "$export" > "$out/normaliser/$name-${kb}k"
    head -c $((kb * 1024)) "$export" > "$out/whole_run/$name-${kb}k"
  done
done
cp "$wos/small-50.txt" "$out/whole_run/small-50"

if [ -n "$zolm" ]; then
  run=$(mktemp -d)
  head -c $((64 * 1024)) "$wos/small-50.txt" > "$run/data.txt"
  (cd "$run" && printf ' \r\r' | "$zolm" >/dev/null 2>&1) || true
  # table_files takes two bytes (little-endian) with the length of the table
  # file, the table file, then its memo file.
  for table in "$run"/*.dbf; do
    [ -f "$table" ] || continue
    name=$(basename "$table" .dbf)
    memo="$run/$name.dbt"
    [ -f "$memo" ] || memo=/dev/null
    /usr/bin/python3 -c 'import struct, sys
t = open(sys.argv[1], "rb").read()[:65535]
m = open(sys.argv[2], "rb").read()
sys.stdout.buffer.write(struct.pack("<H", len(t)) + t + m)' "$table" "$memo" > "$out/table_files/run-$name"
  done
  rm -rf "$run"
fi
