#!/usr/bin/env bash
# Regenerates every picture under resources/frame and resources/product, and writes the review
# sheets (composite device face, contact sheet) to build/art-review.
#
#   tools/art/generate.sh [group ...]     groups: device cards screen frame chooser
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$root" && source tools/build-dir.sh && echo "$build_dir")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --parallel "$(nproc)" --target orvani_art
"$build/tools/art/orvani_art" "$root/resources" "$build/art-review" "$@"
