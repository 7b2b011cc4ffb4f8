#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes docs/map.png, the README's picture of the intel map: the built program, in a real window
# under Xvfb with the X11 platform, beside a Local log of Kara Voss in Jita and an intel channel
# whose lines light the map, driven by the tests' window probe (scripts/window-probe.sh), then a
# picture of the window as it draws itself. Needs a build with the tests
# (bash scripts/build.sh -DBUILD_TESTING=ON) and xvfb-run; optionally where to write.
#   bash scripts/make-map-screenshot.sh [OUTPUT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/window-probe.sh"
. "$top/scripts/chatlog-writer.sh"
build_dir=${BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir=$top/$build_dir ;; esac
output=${1:-$top/docs/map.png}
case "$output" in /*) ;; *) output=$PWD/$output ;; esac
program=$build_dir/src/chatlog-sentinel
probe=$build_dir/tests/plugins/generic/libsentinelprobe.so
for needed in "$program" "$probe"; do
    [ -f "$needed" ] || {
        echo "make-map-screenshot: no $needed: build with the tests (bash scripts/build.sh -DBUILD_TESTING=ON)" >&2
        exit 2
    }
done
command -v xvfb-run >/dev/null || {
    echo "make-map-screenshot: xvfb-run is missing: run bash scripts/install-deps.sh --tests" >&2
    exit 2
}

if [ -z "${MAKE_MAP_SCREENSHOT_UNDER_XVFB:-}" ]; then
    MAKE_MAP_SCREENSHOT_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" \
        bash "$0" "$output"
fi

work=$(mktemp -d)
program_pid=
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
logs=$HOME/Documents/EVE/logs/Chatlogs
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$logs" "$work/run" "$work/probe"
: >"$work/probe/commands"
: >"$work/probe/answers"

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

cd "$work/run"
QT_QPA_PLATFORM=xcb QT_PLUGIN_PATH=$build_dir/tests/plugins \
    QT_QPA_GENERIC_PLUGINS="sentinelprobe:$work/probe" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
ask() {
    probe_ask "$work/probe" "$program_pid" "$1" >/dev/null || {
        cat "$work/program.log" >&2
        echo "make-map-screenshot: the program did not answer $1" >&2
        exit 1
    }
}
until probe_ask "$work/probe" "$program_pid" '["painted"]' | grep -q '"result":[1-9]'; do
    sleep 0.1
done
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
ask '["close"]'
wait "$program_pid" || true
program_pid=
echo "make-map-screenshot: wrote $output"
