#!/usr/bin/env bash
# Configures (once) and builds the project into build/ (or ORVANI_BUILD_DIR). Extra arguments name
# targets.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-dir.sh
# Paths below the checkout reach the compiler cache relative to it, so another clone of the
# project on this machine finds what this one compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
fi
# ORVANI_WERROR=1 (CI sets it) fails the build on a warning in the project's own code.
if [ -n "${ORVANI_WERROR:-}" ]; then
  werror=OFF
  [ "$ORVANI_WERROR" = 1 ] && werror=ON
  cmake "$build_dir" -DORVANI_WERROR=$werror >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 8)
if [ $# -gt 0 ]; then
  cmake --build "$build_dir" --parallel "$jobs" --target "$@"
else
  cmake --build "$build_dir" --parallel "$jobs"
fi
