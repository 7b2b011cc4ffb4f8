#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Runs the whole suite of the build in build/ (or $BUILD_DIR) on what a player's machine holds: a
# home, a Wine prefix (WINEPREFIX) and Steam libraries with chat logs of their own, and the
# program's own settings, and fails if a test reads or changes any of them. inotify watches them
# while the suite runs, and afterwards their files' contents and modification times must be as
# they were.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
    echo "check-test-isolation: no build with the tests in $build_dir" \
        "(bash scripts/build.sh -DBUILD_TESTING=ON)" >&2
    exit 2
fi

decoy=$(mktemp -d)
watcher=
cleanup() {
    [ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true
    rm -rf "$decoy"
}
trap cleanup EXIT
home=$decoy/home
data=$decoy/data
prefix=$decoy/prefix
library=$decoy/library

# A Local log of today and an intel channel's log, in the client's UTF-16, in each chat-log
# folder that the program could be pointed at.
today=$(date -u +%Y%m%d_%H%M%S)
chat_logs() {
    mkdir -p "$1"
    {
        printf '\xff\xfe'
        printf '\n\n          Listener:        Decoy Pilot\n\n\xef\xbb\xbf[ 2024.03.15 18:45:09 ] EVE System > Channel changed to Local : Jita\r\n' |
            iconv -f UTF-8 -t UTF-16LE
    } >"$1/Local_${today}_1.txt"
    printf '\xff\xfe' >"$1/Intel_${today}_1.txt"
}
proton=steamapps/compatdata/8500/pfx/drive_c/users/steamuser/Documents/EVE/logs/Chatlogs
inside=drive_c/users/pilot/Documents/EVE/logs/Chatlogs
chat_logs "$home/Documents/EVE/logs/Chatlogs"
chat_logs "$home/.wine/$inside"
chat_logs "$data/Steam/$proton"
chat_logs "$home/.var/app/com.valvesoftware.Steam/.local/share/Steam/$proton"
chat_logs "$library/$proton"
chat_logs "$prefix/$inside"
chat_logs "$home/Games/eve/$inside"
chat_logs "$data/bottles/bottles/EVE/$inside"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' "$library" \
    >"$data/Steam/steamapps/libraryfolders.vdf"
mkdir -p "$home/.steam" "$home/.config/chatlog-sentinel"
ln -s "$data/Steam" "$home/.steam/steam"
printf '[General]\nalertJumps=3\n' >"$home/.config/chatlog-sentinel/chatlog-sentinel.conf"
printf 'red:hostile\n' >"$home/alert.list"
watched=("$home/Documents" "$home/.wine" "$home/.var" "$home/Games" "$home/.steam"
    "$home/.config/chatlog-sentinel" "$home/alert.list" "$data/Steam" "$data/bottles" "$library"
    "$prefix")

snapshot() {
    find "${watched[@]}" -printf '%p %y %s %T@\n' | LC_ALL=C sort
    find "${watched[@]}" -type f -exec sha256sum {} + | LC_ALL=C sort
}
before=$(snapshot)

inotifywait -m -r --format '%w%f %e' -o "$decoy/events" \
    -e access,modify,attrib,close_write,open,moved_from,moved_to,create,delete "${watched[@]}" \
    2>"$decoy/watch.log" &
watcher=$!
until grep -q 'Watches established' "$decoy/watch.log"; do
    kill -0 "$watcher" 2>/dev/null || { cat "$decoy/watch.log" >&2; exit 1; }
    sleep 0.1
done

jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
status=0
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$data" WINEPREFIX="$prefix" \
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" || status=$?
sleep 1
kill "$watcher"
wait "$watcher" 2>/dev/null || true
watcher=

if [ -s "$decoy/events" ]; then
    echo "check-test-isolation: the suite touched the player's files:" >&2
    sed "s|$decoy|<decoy>|" "$decoy/events" | sort | uniq -c | head -n 40 >&2
    status=1
fi
if [ "$(snapshot)" != "$before" ]; then
    echo "check-test-isolation: the player's files changed:" >&2
    diff <(echo "$before") <(snapshot) | sed "s|$decoy|<decoy>|" >&2 || true
    status=1
fi
[ "$status" -ne 0 ] || echo "check-test-isolation: the suite ran beside the player's files and left them alone"
exit "$status"
