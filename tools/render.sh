#!/usr/bin/env bash
# Sets everything up, builds and renders a test signal offline through
# the whole chain (every card in turn, and no card, each followed by the limiter) into one WAV
# file per card under out/, with a table of peak, RMS and latency. Extra arguments go to the
# render tool (for example --card 4 --set "Min Delay=20" --rate 44100 --block 256).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh orvani_render
build_dir=${ORVANI_BUILD_DIR:-build}
mkdir -p out
"$build_dir/tools/render/orvani_render" --out out "$@"
