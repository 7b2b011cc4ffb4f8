#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes docs/alarms.png, the README's picture of Settings > Alarms…: the built program, in a real
# window under Xvfb with the X11 platform, driven by the tests' window probe
# (scripts/screenshot-session.sh), its dialog opened from the menu with the defaults and a siren
# before alert.list entries, then a picture of the dialog as it draws itself. Needs a build with
# the tests (bash scripts/build.sh -DBUILD_TESTING=ON) and xvfb-run; optionally where to write.
#   bash scripts/make-alarms-screenshot.sh [OUTPUT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
NAME=make-alarms-screenshot
output=${1:-$top/docs/alarms.png}
case "$output" in /*) ;; *) output=$PWD/$output ;; esac
. "$top/scripts/screenshot-session.sh"
screenshot_session 1280x1024x24 "$0"

mkdir -p "$XDG_CONFIG_HOME/chatlog-sentinel"
printf '[alarms]\nlist\\sound=siren\n' >"$XDG_CONFIG_HOME/chatlog-sentinel/chatlog-sentinel.conf"
launch_program
ask '["trigger", "actionAlarms"]'
sleep 2
ask "[\"screenshot\", \"$output\", \"dialogAlarms\"]"
close_program
echo "$NAME: wrote $output"
