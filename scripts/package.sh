#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes the .deb and .tar.gz from the build in build/ (or $BUILD_DIR) and checks what the .deb
# holds and depends on.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
(cd "$build_dir" && cpack -G "DEB;TGZ" >/dev/null)
deb=$(ls -t "$build_dir"/chatlog-sentinel_*.deb | head -n 1)
info=$(dpkg-deb --info "$deb")
contents=$(dpkg-deb --contents "$deb")
echo "$info"
echo "$contents"

fail() {
    echo "package check failed: $*" >&2
    exit 1
}
for path in ./usr/bin/chatlog-sentinel ./usr/share/applications/chatlog-sentinel.desktop \
        ./usr/share/icons/hicolor/scalable/apps/chatlog-sentinel.svg \
        ./usr/share/doc/chatlog-sentinel/README.md; do
    grep -q " $path\$" <<<"$contents" || fail "$path is missing"
done
if grep -E 'tst_|ttsrecorder|sentinelprobe|fakeclient|bench' <<<"$contents"; then
    fail "test files in the package"
fi
for dependency in libqt6widgets6 libqt6texttospeech6 qt6-speech-speechd-plugin speech-dispatcher \
        speech-dispatcher-espeak-ng; do
    grep -q "Depends:.*$dependency" <<<"$info" || fail "no dependency on $dependency"
done
ls "$build_dir"/chatlog-sentinel-*.tar.gz >/dev/null || fail "no .tar.gz"
echo "package check passed: $deb"
