#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes the .deb and .tar.gz from the build in build/ (or $BUILD_DIR), after installing what that
# needs, checks what the .deb holds and depends on, and has lintian check it: an error or a
# warning fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --package
build_dir=${BUILD_DIR:-build}

fail() {
    echo "package check failed: $*" >&2
    exit 1
}

(cd "$build_dir" && cpack -G "DEB;TGZ" >/dev/null)
version=$(sed -n '1s/^chatlog-sentinel (\(.*\)).*/\1/p' packaging/changelog)
deb=$build_dir/chatlog-sentinel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb, the version of packaging/changelog"
info=$(dpkg-deb --info "$deb")
contents=$(dpkg-deb --contents "$deb")
echo "$info"
echo "$contents"

id=org.example.chatlog_sentinel
doc=./usr/share/doc/chatlog-sentinel
for path in ./usr/bin/chatlog-sentinel ./usr/share/applications/$id.desktop \
        ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/metainfo/$id.metainfo.xml \
        ./usr/share/man/man1/chatlog-sentinel.1.gz $doc/copyright $doc/changelog.Debian.gz \
        $doc/README.md $doc/docs/screenshot.png $doc/docs/map.png $doc/docs/bad-inputs.md; do
    grep -q " $path\$" <<<"$contents" || fail "$path is missing"
done
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "$doc/copyright")
grep -q 'License: LicenseRef-CCP-Developer-License' <<<"$copyright" ||
    fail "the copyright file lacks the licence of the game's map"
grep -q '^Files: data/common-words.txt' <<<"$copyright" ||
    fail "the copyright file lacks the licence of the common words"
if grep -E 'tst_|ttsrecorder|sentinelprobe|fakeclient|bench' <<<"$contents"; then
    fail "test files in the package"
fi
for dependency in libqt6widgets6 libqt6texttospeech6 qt6-speech-speechd-plugin speech-dispatcher \
        speech-dispatcher-espeak-ng 'qt6-svg-plugins | libqt6svg6'; do
    grep -q "Depends:.*$dependency" <<<"$info" || fail "no dependency on $dependency"
done
ls "$build_dir"/chatlog-sentinel-*.tar.gz >/dev/null || fail "no .tar.gz"
lintian --fail-on error,warning "$deb" || fail "lintian reported errors or warnings"
echo "package check passed: $deb"
