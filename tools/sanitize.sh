#!/usr/bin/env bash
# Builds the unit tests once more with clang's sanitizers, in a build folder of their own, and runs
# them; any sanitizer report fails the run.
#   bash tools/sanitize.sh [asan|tsan] [ctest arguments...]
# asan (the default): AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
# tsan: ThreadSanitizer, in build-tsan/, for the tests that run threads against each other
#       (by default the ones named *Race*; pass ctest arguments such as -R to choose others).
# The plug-in bundles are not built here: a host would have to load them with the same runtime.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-asan}
[ $# -gt 0 ] && shift
case "$mode" in
asan)
  build_dir=${ORVANI_ASAN_BUILD_DIR:-build-asan}
  flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  ;;
tsan)
  build_dir=${ORVANI_TSAN_BUILD_DIR:-build-tsan}
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  ;;
*)
  echo "sanitize: unknown mode $mode (asan or tsan)" >&2
  exit 2
  ;;
esac

# Paths below the checkout reach the compiler cache relative to it, and the build folder is left
# out of its keys although these builds carry line tables, so another clone of the project on this
# machine finds what this one compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  # -O1 keeps the reports' stacks readable and the build short; the DSP library keeps its own -O3.
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DORVANI_PLUGIN_BUNDLES=OFF -DORVANI_BUILD_BENCH=OFF
fi

cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 8)" \
  --target test_dsp test_engines test_frame test_plugin test_resources

# No suppressions: every report fails the test that caused it, leaks included. JUCE opens the X
# libraries at run time and closes them before the leak check, which would then see their own
# caches as leaks of an unknown module; loaded from the start, they stay until the check is done.
if [ "$mode" = asan ]; then
  preload=()
  for lib in libX11.so.6 libXext.so.6 libXcursor.so.1 libXrender.so.1 libXinerama.so.1 libXrandr.so.2; do
    path=$(/sbin/ldconfig -p 2>/dev/null | awk -v l="$lib" '$1 == l && /x86-64|64bit|AArch64/ { print $NF; exit }')
    [ -n "$path" ] && preload+=("$path")
  done
  if [ ${#preload[@]} -gt 0 ]; then
    LD_PRELOAD=$(IFS=:; echo "${preload[*]}")
    export LD_PRELOAD
  fi
fi
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

run=(ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 8)" --timeout 900)
if [ "$mode" = tsan ] && [ $# -eq 0 ]; then
  run+=(-R Race)
fi
run+=("$@")
export ORVANI_REQUIRE_DISPLAY=1 # the editor tests fail instead of skipping without a display
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1920x1200x24" "${run[@]}")
fi
"${run[@]}"
