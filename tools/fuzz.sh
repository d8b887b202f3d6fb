#!/usr/bin/env bash
# Runs a libFuzzer campaign on one fuzz target of tests/fuzz.
#
#   tools/fuzz.sh                  lists the targets
#   tools/fuzz.sh TARGET SECONDS   builds TARGET with clang (libFuzzer,
#                                  AddressSanitizer, UndefinedBehaviorSanitizer)
#                                  in build-fuzz/ and fuzzes it for SECONDS
#
# The campaign starts from a copy of the seed corpus in build-fuzz/corpus/
# TARGET, which keeps what it finds between runs; the seeds in git are not
# touched.  A crash is written to build-fuzz/crashes/TARGET/; to keep it as
# a reproducer, copy it into tests/fuzz/corpus/TARGET/ (./test.sh then
# replays it in every run).  One process only: the machine's cores are shared.
set -euo pipefail
cd "$(dirname "$0")/.."

targets() {
  for f in tests/fuzz/*_fuzz.cpp; do
    basename "$f" _fuzz.cpp
  done
}

if [ $# -eq 0 ]; then
  echo "Fuzz targets (tools/fuzz.sh TARGET SECONDS):"
  for t in $(targets); do
    echo "  $t  ($(find "tests/fuzz/corpus/$t" -type f 2>/dev/null | wc -l) seeds)"
  done
  exit 0
fi
if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh [TARGET SECONDS]" >&2
  exit 2
fi
target=$1
seconds=$2
if [ ! -f "tests/fuzz/${target}_fuzz.cpp" ]; then
  echo "No fuzz target '$target'. The targets are: $(targets | tr '\n' ' ')" >&2
  exit 2
fi

# libFuzzer comes with clang; Debian splits its runtime into its own package.
clangxx=""
for c in clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14; do
  if command -v "$c" >/dev/null 2>&1; then clangxx=$(command -v "$c"); break; fi
done
if [ -z "$clangxx" ]; then
  echo "Fuzzing needs clang with libFuzzer. On Debian: apt-get install clang" >&2
  exit 1
fi
version=$("$clangxx" -dumpversion | cut -d. -f1)
resource=$("$clangxx" -print-resource-dir)
if ! compgen -G "$resource/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null &&
   ! compgen -G "$resource/lib/*/libclang_rt.fuzzer.a" >/dev/null; then
  echo "clang $version is there but its libFuzzer runtime is not." >&2
  echo "On Debian: apt-get install libclang-rt-$version-dev  (clang 14 and older: libclang-common-$version-dev)" >&2
  exit 1
fi

. tools/deps.sh
ensure_build_deps

dir=build-fuzz
# The libraries get coverage instrumentation and the sanitizers too, so
# the fuzzer sees into them; the targets themselves link libFuzzer's main.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DRW_FUZZ=ON -DRW_BENCH=OFF >/dev/null
cmake --build "$dir" -j 2 --target "fuzz_$target"

corpus="$dir/corpus/$target"
crashes="$dir/crashes/$target"
mkdir -p "$corpus" "$crashes"
cp -n "tests/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
log="$dir/fuzz-$target.log"
# Inputs kept from earlier campaigns stay in $crashes; only this run's count.
started="$dir/.started-$target"
touch "$started"
echo "== fuzzing $target for $seconds s (corpus $corpus, log $log)"
set +e
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1
status=$?
set -e
grep -E "^#[0-9]+ +(DONE|INITED)|stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb" "$log" || true
found=$(find "$crashes" -type f -newer "$started" | wc -l)
if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
  echo "== $target: FAILED (exit $status); $found new input(s) in $crashes:" >&2
  find "$crashes" -type f -newer "$started" >&2
  grep -m 20 -E "ERROR|SUMMARY|check failed|escaped|runtime error" "$log" >&2 || true
  exit 1
fi
echo "== $target: no crash in $seconds s; corpus now $(find "$corpus" -type f | wc -l) inputs"
