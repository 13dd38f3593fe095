#!/usr/bin/env bash
# Sets everything up, builds the plug-in, installs the VST3 bundle into ~/.vst3 and the LV2 bundle
# into ~/.lv2, says which audio systems it found (ALSA sound cards, a JACK server) and starts the
# Standalone application.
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
# Which audio systems the Standalone will find: it offers ALSA and JACK in its audio settings.
report_audio() {
  local cards=()
  if [ -r /proc/asound/cards ]; then
    mapfile -t cards < <(sed -n 's/^ *[0-9][0-9]* \[\([^]]*[^] ]\) *\]:.*/\1/p' /proc/asound/cards)
  fi
  if [ ${#cards[@]} -gt 0 ] && ls /dev/snd/pcm* >/dev/null 2>&1; then
    echo "run: ALSA: ${#cards[@]} sound card(s): ${cards[*]}"
  else
    echo "run: ALSA: no sound card was found"
  fi

  local jack="no JACK server is running"
  if command -v jack_lsp >/dev/null 2>&1; then
    # jack_lsp never starts a server; it fails when none is running.
    jack_lsp >/dev/null 2>&1 && jack="a JACK server is running"
  elif ls /dev/shm/jack_"${JACK_DEFAULT_SERVER:-default}"_"$(id -u)"_* >/dev/null 2>&1; then
    jack="a JACK server is running"
  fi
  if [ "$jack" = "no JACK server is running" ] && pgrep -u "$(id -u)" -x pipewire >/dev/null 2>&1; then
    jack="PipeWire is running (it serves JACK clients where pipewire-jack is installed)"
  fi
  echo "run: JACK: $jack"

  if [ ${#cards[@]} -eq 0 ] && [ "$jack" = "no JACK server is running" ]; then
    echo "run: no audio system was found; the application starts, but plays nothing until one is"
    echo "run: chosen in its audio settings (start a JACK server or connect a sound card)."
  else
    echo "run: choose ALSA or JACK under the application's Options > Audio/MIDI Settings."
  fi
}
report_audio
echo "run: starting \"$app\""
exec "$app"
