#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes docs/map.png, the README's picture of the intel map: the built program, in a real window
# under Xvfb with the X11 platform, beside a Local log of Kara Voss in Jita and an intel channel
# whose lines light the map, driven by the tests' window probe (scripts/screenshot-session.sh),
# then a picture of the window as it draws itself. Needs a build with the tests
# (bash scripts/build.sh -DBUILD_TESTING=ON) and xvfb-run; optionally where to write.
#   bash scripts/make-map-screenshot.sh [OUTPUT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
NAME=make-map-screenshot
output=${1:-$top/docs/map.png}
case "$output" in /*) ;; *) output=$PWD/$output ;; esac
. "$top/scripts/screenshot-session.sh"
. "$top/scripts/chatlog-writer.sh"
screenshot_session 1600x1000x24 "$0"

session=$(date -u +%Y%m%d_%H%M%S)
started=$(date -u '+%Y.%m.%d %H:%M:%S')
day=$(date -u +%Y.%m.%d)
header() {
    chatlog_header "$1" "$2" "Kara Voss" "$started"
}
line() {
    chatlog_line "$day $1" "$2" "$3"
}
{
    header local Local
    line 10:00:00 "EVE System" "Channel changed to Local : Jita"
} >"$logs/Local_${session}_1111.txt"
# An older report, from before the channel was added.
intel=$logs/Intel_${session}_1111.txt
{
    header -1 Intel
    line 09:56:00 "Rook Tamsin" "Urlen 2x loki"
    line 10:00:00 "Rook Tamsin" "o7"
} >"$intel"

launch_program
ask '["resize", 1600, 1000]'
ask '["show", "dockWidgetMap", true]'
ask '["dockwidth", "dockWidgetMap", 1000]'
ask '["select", "listWidgetChatChannels", "Intel"]'
ask '["click", "pushButtonAddChannel"]'
ask '["value", "spinBoxAlertJumps", 2]'
sleep 2
line 10:01:00 "Zed Orlov" "Sobaseki clr" >>"$intel"
line 10:01:30 "Zed Orlov" "Perimeter +3 reds" >>"$intel"
until probe_ask "$work/probe" "$program_pid" '["scene", "graphicsViewMap"]' |
    grep -q '"Perimeter","reported"'; do
    sleep 0.1
done
sleep 1
ask "[\"screenshot\", \"$output\", \"window\"]"
close_program
echo "$NAME: wrote $output"
