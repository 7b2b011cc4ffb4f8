#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Installs the Windows installer silently under Wine in a fresh prefix, starts the installed
# program from its Start-menu entry in a real window under Xvfb with Windows' own speech engine,
# checks that it finds the user's alert.list and the game's channel, adds the channel, appends a
# line to its log and waits for it in the activity log, saves a screenshot, closes the window and
# requires exit status 0; then uninstalls silently and requires that nothing is left. The window
# is driven by the window probe of the cross build's tests, through files.
#
#   check-windows-installer.sh [SETUP.exe]     (default: the one scripts/package-windows.sh made)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/chatlog-writer.sh
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
setup=$(realpath "${1:-$build_dir/chatlog-sentinel-$version-setup.exe}")

fail() {
    echo "Windows installer check failed: $*" >&2
    if [ -s "${work:-}/probe/commands" ]; then
        echo "the last commands to the window and its answers:" >&2
        tail -n 5 "$work/probe/commands" "$work/probe/answers" >&2
    fi
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CHATLOG_SENTINEL_WINE_PREFIX=$work/prefix
wine() {
    bash scripts/wine-run.sh "$@"
}

wine "$setup" /S || fail "the installer exited with status $?"
user=$(basename "$(find "$work/prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)")
profile=$work/prefix/drive_c/users/$user
folder=$profile/AppData/Local/Programs/chatlog-sentinel
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/chatlog-sentinel.lnk"
for file in "$folder/chatlog-sentinel.exe" "$folder/uninstall.exe" \
        "$folder/platforms/qwindows.dll" "$folder/texttospeech/qtexttospeech_sapi.dll" "$shortcut"; do
    [ -f "$file" ] || fail "the installer left no ${file#"$work/prefix/"}"
done
grep -q 'Uninstall\\\\chatlog-sentinel\]' "$work/prefix/user.reg" || fail "no uninstall entry"

# The game's logs, in a Documents folder that the user moved, and the user's alert list.
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
    /v Personal /t REG_EXPAND_SZ /d 'C:\Synced Documents' /f >/dev/null
chatlogs="$work/prefix/drive_c/Synced Documents/EVE/logs/Chatlogs"
mkdir -p "$chatlogs"
log="$chatlogs/Local_20240315_184502_1234567890.txt"
{ printf '\xff\xfe'; chatlog_text $'\r\n  Channel Name:    Local\r\n\r\n'; } >"$log"
printf 'red:hostile\r\n' >"$profile/alert.list"

# The probe alone on the plugin path: speech is Windows' own, as installed.
mkdir -p "$work/plugins/generic" "$work/probe"
cp "$build_dir"/tests/plugins/generic/*.dll "$work/plugins/generic/"
: >"$work/probe/commands"
: >"$work/probe/answers"
. scripts/window-probe.sh
. scripts/wine-processes.sh
ask() {
    probe_ask "$work/probe" "$program" "$1" || fail "the program did not answer $1"
}
wait_for() {
    local what=$1 command=$2
    for _ in $(seq 60); do
        ask "$command" | grep -qF -- "$what" && return 0
        sleep 0.5
    done
    fail "the window never showed $what; it shows $(ask "$command")"
}

started=$(date +%s%N)
QT_QPA_PLATFORM=windows QT_PLUGIN_PATH=$work/plugins \
    QT_QPA_GENERIC_PLUGINS="sentinelprobe:Z:$work/probe" \
    wine start /wait "$(sed 's|/|\\|g' <<<"C:${shortcut#"$work/prefix/drive_c"}")" &
program=$!
wait_for '"Local"' '["items","listWidgetChatChannels"]'
echo "the window answered after $((($(date +%s%N) - started) / 1000000)) ms"
if ask '["log"]' | grep -q 'Failed to open alert list file'; then
    fail "the Start-menu entry did not start the program in the user's folder"
fi
wait_for '"red:hostile"' '["items","listWidgetAlertKeyword"]'
ask '["select","listWidgetChatChannels","Local"]' | grep -q true || fail "cannot select Local"
ask '["check","checkBoxAlertOn",true]' >/dev/null
ask '["click","pushButtonAddChannel"]' >/dev/null
chatlog_text $'[ 2024.03.15 18:45:10 ] Ann > red in Jita\r\n' >>"$log"
wait_for 'New content in Local: [ 2024.03.15 18:45:10 ] Ann > red in Jita' '["log"]'
ask "[\"screenshot\",\"Z:$(realpath "$build_dir")/installed-program.png\"]" | grep -q true ||
    fail "no screenshot"
# Under Wine, Windows' speech never finishes connecting: the alert above waits for it, and
# neither the poll nor the closing may.
echo "speech: $(ask '["speech"]')"
# The program's own process, a Linux one under Wine, in this prefix.
process=$(wine_processes "$work/prefix" 'chatlog-sentinel\.exe' | tail -n 1)
[ -n "$process" ] || fail "the program's process is not to be found"
running() {
    [ -e "/proc/$process" ] && [ "$(awk '{ print $3 }' "/proc/$process/stat" 2>/dev/null)" != Z ]
}
closed=$(date +%s%N)
ask '["close"]' >/dev/null
while running && [ $((($(date +%s%N) - closed) / 1000000)) -lt 10000 ]; do
    sleep 0.01
done
closing_ms=$((($(date +%s%N) - closed) / 1000000))
! running || fail "the program still ran 10 s after its window closed"
status=0
wait $program || status=$?
[ $status -eq 0 ] || fail "the program exited with status $status"
echo "the installed program ran from its Start-menu entry and ended $closing_ms ms after its window closed, with status 0"
echo "screenshot: $build_dir/installed-program.png"

# The uninstaller copies itself away and returns at once; it is done when the folder is gone.
wine "$folder/uninstall.exe" /S || fail "the uninstaller exited with status $?"
for _ in $(seq 60); do
    [ -e "$folder" ] || break
    sleep 0.5
done
[ ! -e "$folder" ] || fail "the uninstaller left $(cd "$folder" && find . -type f | head -n 5)"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
! grep -q 'Uninstall\\\\chatlog-sentinel\]' "$work/prefix/user.reg" || fail "the uninstall entry is left"
[ -f "$profile/alert.list" ] || fail "the uninstaller removed the user's alert.list"
echo "Windows installer check passed: $setup"
