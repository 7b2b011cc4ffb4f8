#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes docs/alarms.png, the README's picture of Settings > Alarms…: the built program, in a real
# window under Xvfb with the X11 platform, driven by the tests' window probe
# (scripts/window-probe.sh), its dialog opened from the menu with the defaults and a siren before
# alert.list entries, then a picture of the dialog as it draws itself. Needs a build with the
# tests (bash scripts/build.sh -DBUILD_TESTING=ON) and xvfb-run; optionally where to write.
#   bash scripts/make-alarms-screenshot.sh [OUTPUT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/window-probe.sh"
build_dir=${BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir=$top/$build_dir ;; esac
output=${1:-$top/docs/alarms.png}
case "$output" in /*) ;; *) output=$PWD/$output ;; esac
program=$build_dir/src/chatlog-sentinel
probe=$build_dir/tests/plugins/generic/libsentinelprobe.so
for needed in "$program" "$probe"; do
    [ -f "$needed" ] || {
        echo "make-alarms-screenshot: no $needed: build with the tests (bash scripts/build.sh -DBUILD_TESTING=ON)" >&2
        exit 2
    }
done
command -v xvfb-run >/dev/null || {
    echo "make-alarms-screenshot: xvfb-run is missing: run bash scripts/install-deps.sh --tests" >&2
    exit 2
}

if [ -z "${MAKE_ALARMS_SCREENSHOT_UNDER_XVFB:-}" ]; then
    MAKE_ALARMS_SCREENSHOT_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" \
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
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME/Documents/EVE/logs/Chatlogs" "$XDG_CONFIG_HOME/chatlog-sentinel" "$work/run" \
    "$work/probe"
: >"$work/probe/commands"
: >"$work/probe/answers"
printf '[alarms]\nlist\\sound=siren\n' >"$XDG_CONFIG_HOME/chatlog-sentinel/chatlog-sentinel.conf"

cd "$work/run"
QT_QPA_PLATFORM=xcb QT_PLUGIN_PATH=$build_dir/tests/plugins \
    QT_QPA_GENERIC_PLUGINS="sentinelprobe:$work/probe" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
ask() {
    probe_ask "$work/probe" "$program_pid" "$1" >/dev/null || {
        cat "$work/program.log" >&2
        echo "make-alarms-screenshot: the program did not answer $1" >&2
        exit 1
    }
}
until probe_ask "$work/probe" "$program_pid" '["painted"]' | grep -q '"result":[1-9]'; do
    sleep 0.1
done
ask '["trigger", "actionAlarms"]'
sleep 2
ask "[\"screenshot\", \"$output\", \"dialogAlarms\"]"
ask '["close"]'
wait "$program_pid" || true
program_pid=
echo "make-alarms-screenshot: wrote $output"
