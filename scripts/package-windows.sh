#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes the Windows packages from the cross build in build-windows/ (or $WINDOWS_BUILD_DIR): the
# portable chatlog-sentinel-<version>-windows-x64.zip and the installer
# chatlog-sentinel-<version>-setup.exe, both of the program's installed folder, with their
# SHA-256 sums in SHA256SUMS beside them; then checks that the folder holds what the program
# loads, found from the imports of its files, and nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows
build_dir=${WINDOWS_BUILD_DIR:-build-windows}

fail() {
    echo "Windows package check failed: $*" >&2
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || fail "no cross build in $build_dir"
name=chatlog-sentinel-$version-windows-x64
work=$build_dir/package
folder=$work/$name
rm -rf "$work"
cmake --install "$build_dir" --prefix "$folder" --strip

(cd "$work" && cmake -E tar cf "../$name.zip" --format=zip "$name")

# The installer takes the folder file by file, and its uninstaller removes just those.
files=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
directories=$(cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r)
lists=$work/nsis
mkdir -p "$lists"
: >"$lists/install-files.nsh"
: >"$lists/uninstall-files.nsh"
while IFS= read -r file; do
    directory=$(dirname "$file")
    target='$INSTDIR'
    [ "$directory" = . ] || target+="\\${directory//\//\\}"
    printf 'SetOutPath "%s"\nFile "%s"\n' "$target" "$(realpath "$folder/$file")" \
        >>"$lists/install-files.nsh"
    printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}" >>"$lists/uninstall-files.nsh"
done <<<"$files"
while IFS= read -r directory; do
    [ -z "$directory" ] || printf 'RMDir "$INSTDIR\\%s"\n' "${directory//\//\\}" \
        >>"$lists/uninstall-files.nsh"
done <<<"$directories"
setup=$build_dir/chatlog-sentinel-$version-setup.exe
makensis -V2 -DVERSION="$version" -DFOLDER="$(realpath "$folder")" -DFILES="$(realpath "$lists")" \
    -DICON="$PWD/data/chatlog-sentinel.ico" -DOUTFILE="$(realpath "$build_dir")/${setup##*/}" \
    packaging/windows/installer.nsi
chmod +x "$setup"

echo "$files"
for file in chatlog-sentinel.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6TextToSpeech.dll \
        Qt6Svg.dll platforms/qwindows.dll styles/qmodernwindowsstyle.dll iconengines/qsvgicon.dll \
        texttospeech/qtexttospeech_sapi.dll libstdc++-6.dll libgcc_s_seh-1.dll \
        libwinpthread-1.dll LICENSE.txt README.txt licences/Qt/Qt-source.txt \
        licences/Qt/qtbase/LGPL-3.0-only.txt licences/Qt/qtbase/GPL-3.0-only.txt \
        licences/MinGW-w64/gcc-runtime.txt licences/MinGW-w64/mingw-w64-runtime.txt \
        licences/MinGW-w64/GPL-3.txt licences/EVE-Online.txt licences/common-words.txt; do
    grep -qxF "$file" <<<"$files" || fail "$file is missing"
done
if grep -E 'tst_|ttsrecorder|sentinelprobe|fakeclient|qoffscreen|qminimal' <<<"$files"; then
    fail "test files in the package"
fi

# Every DLL that a file of the folder imports is in the folder, or is Windows' own: none of the
# build's DLL folders has it. And every DLL of the folder but a plugin is imported by another.
dll_dirs=$(sed -n 's/^CHATLOG_SENTINEL_DLL_DIRS:INTERNAL=//p' "$build_dir/CMakeCache.txt")
imported=
while IFS= read -r file; do
    case "$file" in
    *.exe | *.dll) ;;
    *) continue ;;
    esac
    for dll in $(x86_64-w64-mingw32-objdump -p "$folder/$file" | sed -n 's/^\s*DLL Name: //p'); do
        imported+="${dll,,}"$'\n'
        grep -qixF "$dll" <<<"$files" && continue
        IFS=';' read -ra dirs <<<"$dll_dirs"
        for dir in "${dirs[@]}"; do
            [ ! -e "$dir/$dll" ] || fail "$file imports $dll, which the folder lacks"
        done
    done
done <<<"$files"
while IFS= read -r file; do
    case "$file" in
    */*) continue ;; # a plugin, loaded by name
    *.dll) grep -qxF "${file,,}" <<<"$imported" || fail "$file is in the folder but nothing loads it" ;;
    esac
done <<<"$files"

zip=$build_dir/$name.zip
# What a player checks a download against (README: Get-FileHash).
(cd "$build_dir" && sha256sum "${zip##*/}" "${setup##*/}" >SHA256SUMS && sha256sum -c --quiet SHA256SUMS) ||
    fail "the SHA256SUMS do not match the packages"
echo "Windows packages: $zip ($(du -h "$zip" | cut -f1)), $setup ($(du -h "$setup" | cut -f1))," \
    "their sums in $build_dir/SHA256SUMS"
cat "$build_dir/SHA256SUMS"
