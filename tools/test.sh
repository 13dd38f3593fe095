#!/usr/bin/env bash
# Sets everything up, builds and runs every test, then the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
source tools/build-dir.sh
run=(ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 8)" --timeout 600)
# Editor tests paint real components: without a display they get a virtual one, and here they
# fail instead of skipping when it does not open.
export ORVANI_REQUIRE_DISPLAY=1
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1920x1200x24" "${run[@]}")
fi
"${run[@]}"

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
# ORVANI_SANITIZERS=0 leaves this pass out of a local run.
if [ "${ORVANI_SANITIZERS:-1}" != 0 ]; then
  bash tools/sanitize.sh asan
fi
