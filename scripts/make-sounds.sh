#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Makes the program's own alarm sounds, data/sounds/*.wav, with SoX (from Debian's sox package):
# each a mono 16-bit WAV of 22,050 samples a second, under 1.5 s, its peak at -3 dBFS, from sharp
# to soft:
#   alarm  four beeps of a square wave, 960 and 720 Hz by turns;
#   siren  a sine that sweeps up from 600 to 1,300 Hz and down again;
#   chime  two sine tones, E6 then C6, each fading out;
#   ping   one short sine tone of 1,760 Hz that fades out at once.
# Each has 0.2 s of silence before it and 0.25 s after it: Qt Multimedia 6.4 on PulseAudio cuts
# about that much off either end of what it plays.
# No dither, so that the same SoX makes the same bytes. The files are committed; run this only to
# make them again (optionally into another folder).
set -euo pipefail
export LC_ALL=C
output=${1:-$(cd "$(dirname "$0")/.." && pwd)/data/sounds}
command -v sox >/dev/null || {
    echo "make-sounds: sox is missing: run bash scripts/install-deps.sh --data" >&2
    exit 2
}
mkdir -p "$output"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
format=(-r 22050 -c 1 -b 16 -e signed-integer)

# synth NAME SECONDS WAVE FREQUENCY [EFFECT...]: one piece, with fades that keep it from clicking.
synth() {
    local name=$1 seconds=$2
    shift 2
    sox -D -n "${format[@]}" "$work/$name.wav" synth "$seconds" "$@"
}
silence() {
    sox -D -n "${format[@]}" "$work/$1.wav" trim 0 "$2"
}
finish() {
    local name=$1
    shift
    sox -D "$@" "${format[@]}" "$output/$name.wav" gain -n -3 pad 0.2 0.25
}

synth high 0.14 square 960 fade q 0.005 0.14 0.01
synth low 0.14 square 720 fade q 0.005 0.14 0.01
silence gap 0.05
finish alarm "$work/high.wav" "$work/gap.wav" "$work/low.wav" "$work/gap.wav" \
    "$work/high.wav" "$work/gap.wav" "$work/low.wav"

synth up 0.5 sine 600-1300 fade q 0.01
synth down 0.5 sine 1300-600 fade q 0 0.5 0.01
finish siren "$work/up.wav" "$work/down.wav"

synth e6 0.35 sine 1318.5 fade q 0.01 0.35 0.3
synth c6 0.55 sine 1046.5 fade q 0.01 0.55 0.5
finish chime "$work/e6.wav" "$work/c6.wav"

synth tone 0.4 sine 1760 fade q 0.005 0.4 0.39
finish ping "$work/tone.wav"

for sound in alarm siren chime ping; do
    printf '%-6s %s s\n' "$sound" "$(soxi -D "$output/$sound.wav")"
done
