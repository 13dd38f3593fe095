#!/usr/bin/env bash
# Builds and runs the benchmarks. Each runs with a temporary HOME whose settings point the
# plug-in's update check at a closed local port, so nothing leaves the machine and the real
# user folder is not touched. Extra arguments go to every benchmark (e.g. --benchmark_filter=Loud).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh bench_dsp bench_engines bench_frame bench_plugin bench_editor
build_dir=${ORVANI_BUILD_DIR:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Quillmarch/Orvani"
cat > "$home/.config/Quillmarch/Orvani/QMOrvani.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="updateServer" val="http://127.0.0.1:1"/></PROPERTIES>
XML
for b in bench_dsp bench_engines bench_frame bench_plugin bench_editor; do
  echo "== $b"
  run=("$build_dir/bench/$b" "$@")
  # The editor benchmark builds components: without a display it gets a virtual one.
  if [ "$b" = bench_editor ] && [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1920x1200x24" "${run[@]}")
  fi
  HOME="$home" "${run[@]}"
done
