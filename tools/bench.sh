#!/usr/bin/env bash
# Builds and runs the benchmarks. Each runs with a temporary HOME whose settings point the
# plug-in's update check at a closed local port, so nothing leaves the machine and the real
# user folder is not touched. Extra arguments go to every benchmark (e.g. --benchmark_filter=Loud).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh bench_dsp bench_engines bench_frame bench_plugin bench_editor
source tools/build-dir.sh
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Quillmarch/Orvani"
cat > "$home/.config/Quillmarch/Orvani/QMOrvani.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="updateServer" val="http://127.0.0.1:1"/></PROPERTIES>
XML
# Every program runs even when one before it fails; the exit status says whether all of them ran
# to the end.
failed=()
for b in bench_dsp bench_engines bench_frame bench_plugin bench_editor; do
  echo "== $b"
  run=("$build_dir/bench/$b" "$@")
  # The editor benchmark builds components: without a display it gets a virtual one.
  if [ "$b" = bench_editor ] && [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1920x1200x24" "${run[@]}")
  fi
  rc=0
  HOME="$home" "${run[@]}" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "bench: $b failed (exit status $rc)" >&2
    failed+=("$b")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench: failed: ${failed[*]}" >&2
  exit 1
fi
echo "bench: all programs ran"
