#!/usr/bin/env bash
# Builds the program into build/ (installing cmake, make and g++ with apt-get
# when they are missing) and runs it in the scratch folder build/example/ on a
# copy of the example export examples/data.txt, answering its questions from
# a key script: a blank for the help page, Enter and Enter for the year
# window. Then it prints the exit code and lists the files the run wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/install build
cmake -S . -B build -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)"
rm -rf build/example
mkdir build/example
cp examples/data.txt build/example/
cd build/example
status=0
printf ' \r\r' | ../zolm || status=$?
echo "exit code $status"
ls -l
