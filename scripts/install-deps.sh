#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test chatlog-sentinel,
# touching apt only when something is actually missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang-format xvfb xauth debootstrap dpkg-dev
    qt6-base-dev qt6-speech-dev qt6-tools-dev qt6-tools-dev-tools qt6-declarative-dev
    libgl-dev qt6-speech-flite-plugin qt6-speech-speechd-plugin
)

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
