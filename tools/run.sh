#!/usr/bin/env bash
# Sets everything up, builds and runs the main job: an offline render of a test signal
# through the effects into WAV files under out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh orvani_render
build_dir=${ORVANI_BUILD_DIR:-build}
mkdir -p out
"$build_dir/tools/render/orvani_render" --out out "$@"
