#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Prints what the program costs while nothing happens, beside a veteran's chat-log folder: it
# starts the built program (Linux) or the Windows build under Wine with a folder of BENCH_FILES
# files (50,000 by default), the Local logs of 3 characters and 10 monitored channels, with
# distance alerts at BENCH_RANGE jumps (-1, Off, by default) and the intel map shown with
# BENCH_MAP=1 (hidden by default), and prints when the window first
# painted and first answered, counted from the program's start, then the CPU time that the
# program (under Wine: with Wine's server) used over BENCH_SECONDS (30 by default) of idling. Run
# by hand, with the tests built:
#   bench/idle.sh linux [BUILD_DIR]       (default build/)
#   bench/idle.sh windows [BUILD_DIR]     (default build-windows/)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/window-probe.sh
. scripts/wine-processes.sh
kind=${1:-linux}
files=${BENCH_FILES:-50000}
seconds=${BENCH_SECONDS:-30}
range=${BENCH_RANGE:--1}
map=${BENCH_MAP:-0}
work=$(mktemp -d)
trap 'kill "$program" 2>/dev/null || true; rm -rf "$work"' EXIT

# The game's folder: 10 channels with a log each, and older logs of many more.
mkdir -p "$work/home/Documents/EVE/logs/Chatlogs" "$work/probe"
(
    cd "$work/home/Documents/EVE/logs/Chatlogs"
    for ((i = 0; i < files; i++)); do
        printf -v name 'Channel %04d_2024%02d%02d_120000_%d.txt' $((i % 1000)) $((i / 28000 % 12 + 1)) $((i / 1000 % 28 + 1)) $i
        : >"$name"
    done
    # Three characters logged in today, each with a Local log in the client's UTF-16.
    today=$(date -u +%Y%m%d_%H%M%S)
    for character in 1 2 3; do
        {
            printf '\xff\xfe'
            printf '\n\n          Listener:        Pilot %d\n\n\xef\xbb\xbf[ 2024.03.15 18:45:09 ] EVE System > Channel changed to Local : Jita\r\n' "$character" |
                iconv -f UTF-8 -t UTF-16LE
        } >"Local_${today}_$character.txt"
    done
)
printf 'red:hostile\n' >"$work/alert.list"
: >"$work/probe/commands"
: >"$work/probe/answers"

case "$kind" in
linux)
    build=${2:-build}
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen
    export QT_PLUGIN_PATH=$PWD/$build/tests/plugins QT_QPA_GENERIC_PLUGINS="sentinelprobe:$work/probe"
    started=$(date +%s%N)
    (cd "$work" && exec "$OLDPWD/$build/src/chatlog-sentinel") &
    program=$!
    cpu() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
    program_cpu() { cpu; }
    ;;
windows)
    build=${2:-build-windows}
    export CHATLOG_SENTINEL_WINE_PREFIX=$work/prefix
    dlls=$(sed -n 's/^CHATLOG_SENTINEL_DLL_DIRS:INTERNAL=//p' "$build/CMakeCache.txt" | tr ';' ':')
    bash scripts/wine-run.sh --dlls "$dlls" reg add \
        'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
        /v Personal /t REG_EXPAND_SZ /d "Z:${work//\//\\}\\home\\Documents" /f >/dev/null
    export QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu
    export QT_PLUGIN_PATH=$PWD/$build/tests/plugins QT_QPA_GENERIC_PLUGINS="sentinelprobe:Z:$work/probe"
    started=$(date +%s%N)
    (cd "$work" && exec bash "$OLDPWD/scripts/wine-run.sh" --dlls "$dlls" "$OLDPWD/$build/chatlog-sentinel.exe") &
    program=$!
    # The program's own process and Wine's server of its prefix, both Linux processes.
    windows_program() { wine_processes "$work/prefix" 'chatlog-sentinel\.exe$' | head -n 1; }
    cpu() {
        local total=0 pid
        for pid in $(windows_program; wine_processes "$work/prefix" '^/usr/lib/wine/wineserver'); do
            total=$((total + $(awk '{ print $14 + $15 }' "/proc/$pid/stat")))
        done
        echo $total
    }
    program_cpu() { awk '{ print $14 + $15 }' "/proc/$(windows_program)/stat"; }
    ;;
*)
    echo "usage: bench/idle.sh linux|windows [BUILD_DIR]" >&2
    exit 2
    ;;
esac

ask() {
    probe_ask "$work/probe" "$program" "$1" || { echo "the program did not answer $1" >&2; exit 1; }
}
until ask '["items","listWidgetChatChannels"]' | grep -q 'Channel 0009'; do
    kill -0 "$program" 2>/dev/null || { echo "the program ended" >&2; exit 1; }
    sleep 0.01
done
answered=$((($(date +%s%N) - started) / 1000000))
painted=$(($(ask '["painted"]' | sed 's/[^0-9-]//g') - started / 1000000))
for ((i = 0; i < 10; i++)); do
    ask "[\"select\",\"listWidgetChatChannels\",\"Channel 000$i\"]" >/dev/null
    ask '["click","pushButtonAddChannel"]' >/dev/null
done
ask "[\"value\",\"spinBoxAlertJumps\",$range]" >/dev/null
[ "$map" = 1 ] && ask '["show","dockWidgetMap",true]' >/dev/null
sleep 3
ticks=$(getconf CLK_TCK)
before=$(cpu)
own_before=$(program_cpu)
sleep "$seconds"
after=$(cpu)
own_after=$(program_cpu)
located=$(ask '["text","labelLocations"]' | sed 's/^{"result":"\(.*\)"}$/\1/')
used_ms=$(((after - before) * 1000 / ticks))
own_ms=$(((own_after - own_before) * 1000 / ticks))
awk -v kind="$kind" -v files="$files" -v range="$range" -v painted="$painted" -v answered="$answered" \
    -v used="$used_ms" -v own="$own_ms" -v seconds="$seconds" -v located="$located" -v map="$map" 'BEGIN {
        printf "%-8s %6d files, 10 channels, range %2d, map %s: first paint after %5d ms, window answered after %5d ms; ",
            kind, files, range, map == 1 ? "shown" : "hidden", painted, answered
        printf "idle CPU %5d ms in %d s (%.2f%%), the program itself %d ms", used, seconds,
            used / (seconds * 10), own
        printf "%s\n", located == "" ? "" : "; located: " located
    }'
ask '["close"]' >/dev/null
wait "$program" || true
