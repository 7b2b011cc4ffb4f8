#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Builds the project and runs its whole test suite against the Qt of Debian 13, in a throw-away
# root made with debootstrap from the Debian archive that this machine's apt sources name. Where
# no root can be made it says so in a last line "skipped: ..." and exits with status 77;
# CHATLOG_SENTINEL_SKIP_NEWER_QT=1 skips it on purpose.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
suite=trixie
packages=cmake,ninja-build,g++,qt6-base-dev,qt6-base-dev-tools,qt6-speech-dev,qt6-tools-dev,libgl-dev,qt6-svg-plugins,ca-certificates

skip() {
    echo "skipped: $*"
    exit 77
}

if [ -n "${CHATLOG_SENTINEL_SKIP_NEWER_QT:-}" ]; then
    skip "CHATLOG_SENTINEL_SKIP_NEWER_QT is set"
fi
[ "$(id -u)" -eq 0 ] || skip "making a root needs root rights"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

. "$top/scripts/debian-archive.sh"
archive=$(debian_archive)
[ -n "$archive" ] || skip "no Debian archive found in the apt sources"

root=$(mktemp -d /var/tmp/chatlog-sentinel-$suite.XXXXXX)
cleanup() {
    # Unmount before deleting: a recursive delete through a bind mount would delete the source.
    for mountpoint in "$root/src" "$root/proc"; do
        if mountpoint -q "$mountpoint"; then
            umount "$mountpoint" || umount -l "$mountpoint"
        fi
    done
    if ! mountpoint -q "$root/src" && ! mountpoint -q "$root/proc"; then
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

echo "=== Qt 6.8 leg: making a $suite root from $archive"
start=$(date +%s)
if ! debootstrap --variant=minbase --include="$packages" "$suite" "$root" "$archive" \
        >"$root.debootstrap.log" 2>&1; then
    tail -n 20 "$root.debootstrap.log" >&2
    rm -f "$root.debootstrap.log"
    skip "debootstrap could not make the root"
fi
rm -f "$root.debootstrap.log"
echo "=== root ready after $(($(date +%s) - start)) s"

mkdir -p "$root/src"
mount -t proc proc "$root/proc"
mount --bind -o ro "$top" "$root/src"

chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root \
    bash -euo pipefail -c '
        qtpaths6 --qt-version | sed "s/^/=== Qt /"
        cmake -S /src -B /build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cmake --build /build --parallel
        ctest --test-dir /build --output-on-failure
    '
echo "=== Qt 6.8 leg passed in $(($(date +%s) - start)) s"
