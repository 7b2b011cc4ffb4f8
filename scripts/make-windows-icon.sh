#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes data/chatlog-sentinel.ico, the icon of the Windows program and its shortcuts, from the
# program's SVG icon, at the sizes that Windows shows (taskbar, title bar, Explorer's views); run
# it again after the SVG changes. Needs rsvg-convert and icotool (librsvg2-bin, icoutils).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 16 20 24 32 40 48 64 256; do
    rsvg-convert -w "$size" -h "$size" data/org.example.chatlog_sentinel.svg -o "$work/$size.png"
    pngs+=("$work/$size.png")
done
# The largest as PNG, as Windows keeps it; the others as bitmaps, which every viewer reads.
icotool -c -o data/chatlog-sentinel.ico "${pngs[@]:0:7}" -r "$work/256.png"
