#!/usr/bin/env bash
# Sets everything up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
build_dir=${ORVANI_BUILD_DIR:-build}
run=(ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 8)" --timeout 600)
# Editor tests paint real components: without a display they get a virtual one.
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1920x1200x24" "${run[@]}")
fi
"${run[@]}"
