#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Runs one Windows program under Wine in a prefix of its own, made for this run and removed after
# it, and exits with the program's status. The cross build's tests run through it.
#
#   wine-run.sh [--dlls DIR:DIR...] [--qtest] PROGRAM.exe [ARGUMENT...]
#
# --dlls names the folders of the DLLs that the program loads (Qt's, the MinGW runtime's).
# --qtest has a QtTest program write its results to a file, shown here after the run: without a
# console of its own, it would write them where no one reads them.
#
# Wine hands a Windows program the environment, all but the QT_* variables: those are written
# into the prefix's own environment, with Linux paths in them made Windows paths. With
# QT_QPA_PLATFORM=windows and no display, the run gets an X server of its own (xvfb-run). A fresh
# prefix is copied from a template made once per Wine version ($CHATLOG_SENTINEL_WINE_CACHE, by
# default under /tmp). With $CHATLOG_SENTINEL_WINE_PREFIX the run takes that prefix instead,
# copied from the template if it does not exist yet, and keeps it for the runs after it.
set -euo pipefail

wine=${WINE64:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
options=("$@")
dlls=
qtest=
while [ $# -ge 1 ]; do
    case "$1" in
    --dlls) dlls=$2; shift 2 ;;
    --qtest) qtest=1; shift ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || {
    echo "usage: wine-run.sh [--dlls DIR:DIR...] [--qtest] PROGRAM.exe [ARGUMENT...]" >&2
    exit 2
}

if [ "${QT_QPA_PLATFORM:-}" = windows ] && [ -z "${DISPLAY:-}" ] && [ -z "${CHATLOG_SENTINEL_WINE_XVFB:-}" ]; then
    CHATLOG_SENTINEL_WINE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "${options[@]}"
fi

export WINEDEBUG=${WINEDEBUG:--all}
# No offer to download Mono or Gecko: a dialog that would wait for ever under an X server.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset WINEARCH

# A Linux path, or a list of them, as the program sees it: under Z:, which is the root.
windows_path() {
    local IFS=: part out=
    for part in $1; do
        case "$part" in
        /*) part="Z:$part" ;;
        esac
        out=${out:+$out;}$part
    done
    printf '%s' "$out"
}

cache=${CHATLOG_SENTINEL_WINE_CACHE:-${TMPDIR:-/tmp}/chatlog-sentinel-wine-$(id -u)}
version=$("$wine" --version 2>/dev/null | tr -c 'A-Za-z0-9.\n-' _)
template=$cache/template-$version
mkdir -p "$cache"
(
    flock 9
    if [ ! -f "$template/.ready" ]; then
        rm -rf "$template"
        WINEPREFIX=$template "$wine" wineboot -i >/dev/null 2>&1 || true
        WINEPREFIX=$template "$wineserver" -w
        [ -f "$template/user.reg" ] || {
            echo "wine-run: wineboot made no prefix in $template" >&2
            exit 1
        }
        touch "$template/.ready"
    fi
) 9>"$cache/.lock"

kept=${CHATLOG_SENTINEL_WINE_PREFIX:-}
if [ -n "$kept" ]; then
    prefix=$kept
else
    prefix=$(mktemp -d "$cache/run.XXXXXX")
fi
cleanup() {
    [ -z "$qtest" ] || cat "$prefix/drive_c/qtest-results.txt" 2>/dev/null || true
    if [ -n "$kept" ]; then
        # Wine writes the registry to the prefix as it ends.
        WINEPREFIX=$prefix timeout 60 "$wineserver" -w || WINEPREFIX=$prefix "$wineserver" -k
    else
        WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
        rm -rf "$prefix"
    fi
}
trap cleanup EXIT
if [ ! -f "$prefix/user.reg" ]; then
    mkdir -p "$prefix"
    # Wine's own files are shared with the template, read-only in use; what a run writes is its
    # own.
    cp -a "$template/dosdevices" "$template/.update-timestamp" "$prefix/"
    cp "$template"/*.reg "$prefix/"
    mkdir "$prefix/drive_c"
    for entry in "$template"/drive_c/*; do
        case "${entry##*/}" in
        users) cp -a "$entry" "$prefix/drive_c/" ;;
        *) cp -al "$entry" "$prefix/drive_c/" ;;
        esac
    done
fi

# The QT_* variables, and the DLL search path, go into the prefix's own environment.
entries=
while IFS='=' read -r name value; do
    case "$name" in
    QT_PLUGIN_PATH | QT_QPA_PLATFORM_PLUGIN_PATH | QT_QPA_FONTDIR) value=$(windows_path "$value") ;;
    esac
    value=${value//\\/\\\\}
    entries+="\"$name\"=\"${value//\"/\\\"}\""$'\n'
done < <(env | grep '^QT_[A-Za-z0-9_]*=' || true)
export WINEPATH="$(windows_path "$dlls")${WINEPATH:+;$WINEPATH}"
# In place of those of an earlier run.
ENTRIES=$entries awk '
    section && /^"QT_/ { next }
    { print }
    /^\[Environment\]/ { section = 1; next }
    section && /^$/ { section = 0 }
    section && /^#time=/ { printf "%s", ENVIRON["ENTRIES"] }
' "$prefix/user.reg" >"$prefix/user.reg.new"
mv "$prefix/user.reg.new" "$prefix/user.reg"

# The tests tell by it that they run in a prefix of the test run's own, whose registry they may
# change.
export CHATLOG_SENTINEL_TEST_PREFIX=$prefix
program=$1
shift
[ -z "$qtest" ] || set -- "$@" -o 'C:\qtest-results.txt,txt'
status=0
WINEPREFIX=$prefix "$wine" "$program" "$@" || status=$?
exit $status
