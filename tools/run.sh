#!/usr/bin/env bash
# Sets everything up, builds the plug-in, installs the VST3 bundle into ~/.vst3 and the LV2 bundle
# into ~/.lv2, and starts the Standalone application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh Orvani_VST3 Orvani_LV2 Orvani_Standalone
source tools/build-dir.sh
artefacts="$build_dir/plugin/Orvani_artefacts/Release"

install_bundle() {
  local bundle=$1 folder=$2
  mkdir -p "$folder"
  rm -rf "$folder/$(basename "$bundle")"
  cp -R "$bundle" "$folder/"
  echo "run: installed $folder/$(basename "$bundle")"
}
install_bundle "$artefacts/VST3/QM Orvani.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/QM Orvani.lv2" "$HOME/.lv2"

app="$artefacts/Standalone/QM Orvani"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: there is no display (DISPLAY is not set), so the Standalone application is not started."
  echo "run: on a desktop, start it with: \"$app\""
  exit 0
fi
if ! ls /dev/snd/pcm* >/dev/null 2>&1; then
  echo "run: no audio device was found; the application starts, but plays nothing until one is chosen"
  echo "run: in its audio settings."
fi
echo "run: starting \"$app\""
exec "$app"
