#!/bin/sh
# Runs one test process with a HOME of its own under the given folder, removed afterwards, so
# tests that run in parallel never share the user data folder and none touches the real one.
base=$1
shift
mkdir -p "$base"
home=$(mktemp -d "$base/home.XXXXXX") || exit 1
mkdir -p "$home/tmp"
HOME="$home" XDG_CONFIG_HOME="$home/.config" ORVANI_TEST_TMP="$home/tmp" "$@"
rc=$?
rm -rf "$home"
exit $rc
