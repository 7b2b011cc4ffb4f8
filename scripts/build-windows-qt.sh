#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Builds the Qt that the Windows release is made with, from Qt's source archives, for a
# maintainer who has no copy of it: Qt 6.8.0's qtbase, qtsvg, qtshadertools, qtmultimedia and
# qtspeech for 64-bit Windows with Debian's MinGW-w64 (posix threads), and qtbase and
# qtshadertools for Linux, whose moc, rcc, uic and qsb the cross build runs. Run by hand, not by
# the test command:
#   bash scripts/build-windows-qt.sh OUT [STEP...]
# It writes the three archives that scripts/build-windows.sh takes from
# CHATLOG_SENTINEL_TOOLCHAINS=OUT: qt-6.8.0-mingw-w64-x64.tar.xz (/opt/qt-6.8.0-mingw),
# qt-6.8.0-host-linux-x64.tar.xz (/opt/qt-6.8.0-host) and qt-6.8.0-licences.tar.xz (the LICENSES
# folder of each module, which the packages ship). The steps, all by default: sources
# host-qtbase host-shadertools mingw-w64-12 target-qtbase target-svg target-shadertools
# target-multimedia target-speech archives.
#
# Run it as root on a Debian 12 machine or chroot kept for it: the mingw-w64-12 step replaces the
# machine's MinGW-w64 headers and import libraries with Debian 13's (12.0, arch-all), as Qt 6.8's
# UI Automation backend, the Windows platform plugin's accessibility, does not compile with
# Debian 12's (10.0). Their CRT still defaults to msvcrt.dll, as GCC 12's libstdc++-6.dll does;
# the step checks that. The sources come from download.qt.io over HTTPS, each archive checked
# against the md5sums.txt published beside it, or from $QT_SOURCE_ARCHIVES where they are already.
# On eight cores (J=8) the target steps take about 13 minutes, qtbase 10 of them, and the host
# steps about as long again. The configuration: Release, a unity build, no tests or examples;
# qtbase without OpenGL, Vulkan, SQL, print support, D-Bus or ICU, with Schannel TLS and
# accessibility, and without -fstack-clash-protection, on which Debian's MinGW GCC 12 stops with
# an internal compiler error (GCC PR 90458); GCC's libssp linked statically into every Windows
# binary, as MinGW-w64 10 has no __stack_chk_fail; qtmultimedia without FFmpeg or spatial audio.
set -euo pipefail
[ $# -ge 1 ] || {
    echo "usage: build-windows-qt.sh OUT [STEP...]" >&2
    exit 2
}
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(sources host-qtbase host-shadertools mingw-w64-12 target-qtbase
    target-svg target-shadertools target-multimedia target-speech archives)
[ "$(id -u)" -eq 0 ] || {
    echo "build-windows-qt: run it as root, on a machine or chroot kept for it" >&2
    exit 2
}

version=6.8.0
modules=(qtbase qtshadertools qtsvg qtmultimedia qtspeech)
host=/opt/qt-$version-host
target=/opt/qt-$version-mingw
work=$out/work
src=$work/src
jobs=${J:-$(nproc)}
mingw_w64=${MINGW_W64_VERSION:-12.0.0-5}
mkdir -p "$work" "$src"

apt-get install -y -q --no-install-recommends cmake ninja-build g++ g++-mingw-w64-x86-64-posix \
    python3 perl xz-utils curl ca-certificates libfontconfig1-dev libfreetype-dev libpng-dev \
    zlib1g-dev >"$work/apt.log"

# The sources are named /usr/src/qt-6.8.0 inside the binaries, wherever they were unpacked.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF
    -DQT_GENERATE_SBOM=OFF -DBUILD_WITH_PCH=OFF -DQT_UNITY_BUILD=ON
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$src=/usr/src/qt-$version"
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$src=/usr/src/qt-$version")
windows_libraries="-Wl,-Bstatic -lssp -Wl,-Bdynamic -lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32"
toolchain=$target/mingw-w64-x86_64.cmake
for_target=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$target"
    -DQT_HOST_PATH="$host" -DCMAKE_PREFIX_PATH="$target"
    -DCMAKE_C_STANDARD_LIBRARIES="$windows_libraries"
    -DCMAKE_CXX_STANDARD_LIBRARIES="$windows_libraries")

# Configures, builds and installs one module: name, source, cmake arguments.
build() {
    local name=$1 source=$2 dir=$work/$1
    shift 2
    echo "== $name, $(date +%T)"
    mkdir -p "$dir"
    cmake -S "$source" -B "$dir" "${common[@]}" "$@" >"$dir.configure.log" 2>&1 ||
        { tail -n 40 "$dir.configure.log" >&2; exit 1; }
    cmake --build "$dir" --parallel "$jobs" >"$dir.build.log" 2>&1 ||
        { grep -m 20 -E 'error|FAILED' "$dir.build.log" >&2; exit 1; }
    cmake --install "$dir" >"$dir.install.log" 2>&1
}

for step in "${steps[@]}"; do
    case $step in
    sources)
        base=https://download.qt.io/official_releases/qt/${version%.*}/$version/submodules
        [ -n "${QT_SOURCE_ARCHIVES:-}" ] || curl -fsSL -o "$work/md5sums.txt" "$base/md5sums.txt"
        for module in "${modules[@]}"; do
            archive=$module-everywhere-src-$version.tar.xz
            if [ -n "${QT_SOURCE_ARCHIVES:-}" ]; then
                cp "$QT_SOURCE_ARCHIVES/$archive" "$work/"
            else
                curl -fsSL -o "$work/$archive" "$base/$archive"
                (cd "$work" && grep " $archive\$" md5sums.txt | md5sum -c --quiet -) ||
                    { echo "build-windows-qt: $archive does not match Qt's md5sums.txt" >&2; exit 1; }
            fi
            rm -rf "${src:?}/$module"
            mkdir -p "$src/$module"
            tar -xJf "$work/$archive" -C "$src/$module" --strip-components=1
        done
        ;;
    host-qtbase)
        build "$step" "$src/qtbase" -DCMAKE_INSTALL_PREFIX="$host" -DFEATURE_xcb=OFF \
            -DFEATURE_opengl=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF \
            -DFEATURE_concurrent=OFF -DFEATURE_network=ON -DFEATURE_widgets=ON -DFEATURE_xml=ON \
            -DFEATURE_testlib=ON -DFEATURE_vulkan=OFF -DFEATURE_glib=OFF -DFEATURE_icu=OFF \
            -DFEATURE_system_zlib=ON -DINPUT_openssl=no
        ;;
    host-shadertools)
        build "$step" "$src/qtshadertools" -DCMAKE_PREFIX_PATH="$host" -DCMAKE_INSTALL_PREFIX="$host"
        ;;
    mingw-w64-12)
        lists=$work/apt-trixie
        mkdir -p "$lists/lists/partial" "$lists/cache/archives/partial" "$lists/debs"
        mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Codename: bookworm' \
            'Created-By: Packages' | head -n 1)
        echo "deb $mirror trixie main" >"$lists/sources.list"
        apt_options=(-o Dir::Etc::SourceList="$lists/sources.list" -o Dir::Etc::SourceParts=/nonexistent
            -o Dir::State::Lists="$lists/lists" -o Dir::Cache="$lists/cache")
        apt-get "${apt_options[@]}" update >"$lists.log" 2>&1
        (cd "$lists/debs" && apt-get "${apt_options[@]}" download \
            mingw-w64-common="$mingw_w64" mingw-w64-x86-64-dev="$mingw_w64") >>"$lists.log" 2>&1
        dpkg -i "$lists/debs/mingw-w64-common_${mingw_w64}_all.deb" \
            "$lists/debs/mingw-w64-x86-64-dev_${mingw_w64}_all.deb" >>"$lists.log" 2>&1
        # Kept as they are when Debian 12's own are upgraded.
        apt-mark hold mingw-w64-common mingw-w64-x86-64-dev >>"$lists.log"
        grep -q 'define __MSVCRT_VERSION__ 0x700' /usr/share/mingw-w64/include/_mingw.h &&
            cmp -s /usr/x86_64-w64-mingw32/lib/libmsvcrt.a /usr/x86_64-w64-mingw32/lib/libmsvcrt-os.a ||
            { echo "build-windows-qt: this MinGW-w64 does not default to msvcrt.dll" >&2; exit 1; }
        ;;
    target-qtbase)
        mkdir -p "$target"
        # Kept in the target prefix, where Qt's own toolchain file chain-loads it.
        cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 \${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
foreach(lang C CXX)
    set(CMAKE_\${lang}_STANDARD_LIBRARIES "$windows_libraries" CACHE STRING "Libraries linked into every Windows binary")
endforeach()
EOF
        # Without OpenGL, Qt 6.8.0's Windows platform plugin still takes the dynamic-GL path in
        # two places: guarded as the rest of the plugin is.
        sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
            "$src/qtbase/src/plugins/platforms/windows/qwindowswindow.cpp"
        build "$step" "$src/qtbase" "${for_target[@]}" -DFEATURE_opengl=OFF -DFEATURE_sql=OFF \
            -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=ON \
            -DFEATURE_network=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON -DFEATURE_vulkan=OFF \
            -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DINPUT_openssl=no -DFEATURE_schannel=ON \
            -DFEATURE_stack_clash_protection=OFF -DFEATURE_accessibility=ON
        ;;
    target-svg)
        build "$step" "$src/qtsvg" "${for_target[@]}"
        ;;
    target-shadertools)
        build "$step" "$src/qtshadertools" "${for_target[@]}"
        ;;
    target-multimedia)
        build "$step" "$src/qtmultimedia" "${for_target[@]}" -DFEATURE_ffmpeg=OFF \
            -DFEATURE_spatialaudio=OFF -DFEATURE_spatialaudio_quick3d=OFF
        ;;
    target-speech)
        build "$step" "$src/qtspeech" "${for_target[@]}"
        ;;
    archives)
        tar -cJf "$out/qt-$version-mingw-w64-x64.tar.xz" -C / "${target#/}"
        tar -cJf "$out/qt-$version-host-linux-x64.tar.xz" -C / "${host#/}"
        licences=$work/licences
        rm -rf "$licences"
        for module in "${modules[@]}"; do
            mkdir -p "$licences/$module"
            cp -r "$src/$module/LICENSES" "$licences/$module/"
        done
        tar -cJf "$out/qt-$version-licences.tar.xz" -C "$licences" .
        echo "== archives in $out; build with CHATLOG_SENTINEL_TOOLCHAINS=$out"
        ;;
    *)
        echo "build-windows-qt: unknown step $step" >&2
        exit 2
        ;;
    esac
done
