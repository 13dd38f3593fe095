#!/usr/bin/env bash
# Configures (once) and builds the project into build/ (or ORVANI_BUILD_DIR). Extra arguments name
# targets.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-dir.sh
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
fi
jobs=$(nproc 2>/dev/null || echo 8)
if [ $# -gt 0 ]; then
  cmake --build "$build_dir" --parallel "$jobs" --target "$@"
else
  cmake --build "$build_dir" --parallel "$jobs"
fi
