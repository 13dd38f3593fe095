#!/usr/bin/env bash
# Sets everything up, builds and renders a test signal offline through the product as a user
# hears it (every card in turn with its defaults, and no card, through the product's processor)
# into one WAV file per card under out/, with a table of peak, RMS and latency. Extra arguments go
# to the render tool (for example --card 4 --set KNOB2=20 --rate 44100 --block 256; --graphs runs
# the effect rack on its own with the graphs' declared start values, as in --graphs --card 4
# --set "Min Delay=20").
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh orvani_render
source tools/build-dir.sh
mkdir -p out
# A HOME of its own: the processor's settings and update check never touch the user's.
cmake/with-test-home.sh "$build_dir/render-home" "$build_dir/tools/render/orvani_render" --out out "$@"
