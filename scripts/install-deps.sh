#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages needed to build and run chatlog-sentinel, speech included, and
# with --tests also those that the test command needs; apt runs only when one is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++
    qt6-base-dev qt6-speech-dev qt6-tools-dev qt6-tools-dev-tools qt6-declarative-dev libgl-dev
    # Qt's SVG plugins, which draw the program's icon.
    libqt6svg6
    # Speech: Qt's speech-dispatcher engine, the service, and espeak-ng's voices behind it.
    qt6-speech-speechd-plugin qt6-speech-flite-plugin speech-dispatcher speech-dispatcher-espeak-ng
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        clang-format xvfb xauth debootstrap dpkg-dev
        # What the release is checked with: the package, its metadata and the licence headers.
        lintian appstream desktop-file-utils reuse
        # The real-speech check: an audio server to record from, and sox and espeak-ng to measure.
        pulseaudio pulseaudio-utils sox espeak-ng
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
