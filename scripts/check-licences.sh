#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Lints the licence of each of the project's own files with reuse, wherever the tree came from: in
# a git clone, the files that git tracks or would add; in a tree without git, such as a release
# tarball, every file but those of build directories (the ones CMake configured) and of .git.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

own_files() {
    if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$top" ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do
                # A tracked file that was deleted is not in the tree.
                [ -e "$file" ] && printf '%s\0' "$file"
            done
    else
        find . \( -name .git -o -exec test -e '{}/CMakeCache.txt' \; \) -prune -o -type f -print0
    fi
}

cd "$top"
own_files | tar --null -T - -cf - | tar -xf - -C "$copy"
reuse --root "$copy" lint
