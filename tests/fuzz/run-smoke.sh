#!/usr/bin/env bash
# Builds the fuzz target with clang in its own folder and fuzzes for a while, starting
# from the property lists and archives among the test fixtures. Fails on any crash,
# sanitizer report or broken invariant the fuzzer finds; keeps what it found (and the
# input that broke it) in the build folder.
#   tests/fuzz/run-smoke.sh BUILD_FOLDER [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${2:-60}
top=$(cd "$here/../.." && pwd)

clang=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$clang" ]; then
  echo "SKIP: clang++ is not installed (scripts/install-deps --with-tests installs it)"
  exit 125
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$clang" "${launcher[@]}" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build"

# New inputs go to the first folder; the seeds are read only.
corpus="$build/corpus"
artifacts="$build/artifacts"
mkdir -p "$corpus" "$artifacts"
seeds=("$here/seeds" "$top/tests/platform/fixtures" "$top/tests/core/fixtures")
cd "$build"
exec ./fuzz_formats -max_total_time="$seconds" -error_exitcode=1 -max_len=8192 -timeout=300 -rss_limit_mb=3072 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}"
