#!/bin/sh
# Runs a build step that loads the plug-in (the LV2 manifest helper creates a processor, which
# starts its update check) with a HOME of its own whose settings send that check to a closed
# local port, so building reaches no server and leaves the user's settings alone.
base=$1
shift
mkdir -p "$base"
home=$(mktemp -d "$base/home.XXXXXX") || exit 1
folder="$home/.config/Quillmarch/Orvani"
mkdir -p "$folder"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
  '<PROPERTIES><VALUE name="updateServer" val="http://127.0.0.1:1"/></PROPERTIES>' \
  >"$folder/QMOrvani.settings"
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@"
rc=$?
rm -rf "$home"
exit $rc
