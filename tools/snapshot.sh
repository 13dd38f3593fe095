#!/usr/bin/env bash
# Sets everything up, builds the snapshot tool and writes PNG pictures of the editor's views to
# snapshots/ in the build folder (under a virtual display when there is no real one, and a
# temporary HOME so the user's own settings and presets play no part).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh orvani_snapshot
source tools/build-dir.sh
out="$build_dir/snapshots"
rm -rf "$out"
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run=("$build_dir/tools/snapshot/orvani_snapshot" "$out")
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1920x1200x24" "${run[@]}")
fi
HOME="$home" "${run[@]}"
