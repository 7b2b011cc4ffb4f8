#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Cross-builds chatlog-sentinel for 64-bit Windows with MinGW-w64 in build-windows/ (or
# $WINDOWS_BUILD_DIR), after installing what is missing; arguments go to CMake. Qt for Windows
# is taken from $CHATLOG_SENTINEL_WINDOWS_QT (its prefix, with the Linux tools of the same version
# in $CHATLOG_SENTINEL_WINDOWS_QT_HOST), else from /opt/qt-6.8.0-mingw and /opt/qt-6.8.0-host,
# else unpacked into the build directory from the archives in $CHATLOG_SENTINEL_TOOLCHAINS
# (../shared/toolchains beside the checkout). Without any, it says so and exits with status 77.
# Qt's licence texts, which the packages ship, come from $CHATLOG_SENTINEL_WINDOWS_QT_LICENCES (a
# folder with qtbase/LICENSES and the like), else from the licence archive beside Qt's.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${WINDOWS_BUILD_DIR:-build-windows}

qt=${CHATLOG_SENTINEL_WINDOWS_QT:-}
host=${CHATLOG_SENTINEL_WINDOWS_QT_HOST:-}
licences=${CHATLOG_SENTINEL_WINDOWS_QT_LICENCES:-}
toolchains=${CHATLOG_SENTINEL_TOOLCHAINS:-../shared/toolchains}
unpacked=$build_dir/qt
# Unpacks an archive into the build directory once, and again when it changes.
unpack() {
    local archive=$1 into=$unpacked/$2 stamp
    stamp=$(stat -c '%s %Y' "$archive")
    if [ "$(cat "$into/.from" 2>/dev/null)" != "$stamp" ]; then
        rm -rf "$into"
        mkdir -p "$into"
        tar -xJf "$archive" -C "$into"
        echo "$stamp" >"$into/.from"
    fi
}
if [ -z "$qt" ] && [ -f /opt/qt-6.8.0-mingw/lib/cmake/Qt6/qt.toolchain.cmake ] \
        && [ -x /opt/qt-6.8.0-host/libexec/moc ]; then
    qt=/opt/qt-6.8.0-mingw
    host=/opt/qt-6.8.0-host
fi
if [ -z "$qt" ]; then
    target_archive=$toolchains/qt-6.8.0-mingw-w64-x64.tar.xz
    host_archive=$toolchains/qt-6.8.0-host-linux-x64.tar.xz
    if [ ! -f "$target_archive" ] || [ ! -f "$host_archive" ]; then
        echo "skipped: no Qt for Windows (set CHATLOG_SENTINEL_WINDOWS_QT, or put its archives in $toolchains)"
        exit 77
    fi
fi
[ -n "$host" ] || [ -n "${target_archive:-}" ] || {
    echo "build-windows: CHATLOG_SENTINEL_WINDOWS_QT_HOST names no Qt host tools" >&2
    exit 2
}

bash scripts/install-deps.sh --windows
if [ -n "${target_archive:-}" ]; then
    unpack "$target_archive" target
    unpack "$host_archive" host
    qt=$unpacked/target/opt/qt-6.8.0-mingw
    host=$unpacked/host/opt/qt-6.8.0-host
fi
if [ -z "$licences" ] && [ -f "$toolchains/qt-6.8.0-licences.tar.xz" ]; then
    unpack "$toolchains/qt-6.8.0-licences.tar.xz" licences
    licences=$unpacked/licences
fi
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
# CMake keeps the toolchain of a build directory's first configuration.
if ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build_dir/CMakeCache.txt" 2>/dev/null; then
    rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/windows-x86_64-mingw.cmake" \
    -DQT_HOST_PATH="$(realpath "$host")" \
    ${licences:+-DCHATLOG_SENTINEL_QT_LICENCES="$(realpath "$licences")"} "$@"
cmake --build "$build_dir" --parallel
