#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Speaks an alert through the real default speech engine, headless, and measures that it was
# heard: the program, driven by the tests' window probe, speaks through speech-dispatcher and
# espeak-ng into a PulseAudio null sink whose monitor is recorded, and sox measures the sound
# against espeak-ng's own rendering of the entry. Two control runs, with no hit and with "Start"
# unticked, must record silence. A distance alert, with what the scout saw, is measured against
# espeak-ng's rendering of its text, and three reports written at once must sound as long as the
# three alerts said whole, one after another; these runs have no alarm sounds. A report one jump
# away with the built-in siren before it must sound the siren as long as its WAV, then the
# alert; at half the volume and not spoken, the siren alone at about half the RMS; six such
# reports at once, the siren six times, each whole. Last, the speech service is ended under the
# running program and started again: an alert written once the program may try again must be
# heard.
#   bash scripts/check-real-speech.sh [path/to/chatlog-sentinel]
# The program defaults to the build's; the window probe comes from a build with the tests
# (bash scripts/build.sh -DBUILD_TESTING=ON), and drives the window through its files
# (scripts/window-probe.sh). It waits for what the program logs and for the sound to end, never
# for a fixed time but the program's own 15 s before it tries speech again. The packages it needs
# are installed by scripts/install-deps.sh. Where no audio server can be started it says so and
# skips, with status 77.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/window-probe.sh"
. "$top/scripts/chatlog-writer.sh"
build_dir=${BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir=$top/$build_dir ;; esac

missing() {
    echo "check-real-speech: $*" >&2
    exit 2
}

program=${1:-$build_dir/src/chatlog-sentinel}
case "$program" in
*/*) [ -e "$program" ] && program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;;
*) program=$(command -v "$program" || echo "$program") ;;
esac
[ -x "$program" ] || missing "no program at $program: build it (bash scripts/build.sh) or name it"
probe=$build_dir/tests/plugins/generic/libsentinelprobe.so
[ -f "$probe" ] || missing "no window probe at $probe: build with the tests" \
    "(bash scripts/build.sh -DBUILD_TESTING=ON)"
for command in pulseaudio pactl parec sox espeak-ng speech-dispatcher iconv; do
    command -v "$command" >/dev/null || missing "$command is missing: run bash scripts/install-deps.sh"
done
[ -d /usr/lib/speech-dispatcher-modules ] && ls /usr/lib/speech-dispatcher-modules/sd_espeak-ng \
    >/dev/null 2>&1 || missing "speech-dispatcher's espeak-ng module is missing: run" \
    "bash scripts/install-deps.sh"

work=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
start() {
    "$@" &
    started+=("$!")
}

export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME/Documents/EVE/logs/Chatlogs" "$work/run"
mkdir -p "$work/plugins/generic"
cp "$probe" "$work/plugins/generic/"

# An audio server of this run's own, playing into nothing but its monitor.
start pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$work/pulse.log" \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=nullsink"
for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.2
done
if ! pactl info >/dev/null 2>&1; then
    tail -n 5 "$work/pulse.log" >&2 || true
    echo "skipped: no audio server could be started"
    exit 77
fi
pactl set-default-sink nullsink
# The speech service of this run's own, which the program finds in XDG_RUNTIME_DIR. Its
# configuration is the system's, but that the program may not start a service of its own: every
# service that runs is this check's, and ending it is an outage.
mkdir -p "$XDG_CONFIG_HOME"
cp -r /etc/speech-dispatcher "$XDG_CONFIG_HOME/"
echo DisableAutoSpawn >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
socket=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
start_speech_service() {
    rm -f "$socket"
    start speech-dispatcher --run-single --timeout 0
    service=$!
    for _ in $(seq 50); do
        [ -S "$socket" ] && break
        sleep 0.2
    done
    [ -S "$socket" ] || missing "speech-dispatcher did not start"
}
start_speech_service

entry='help:someone needs help'
printf '%s\n' "$entry" >"$work/run/alert.list"
# The program's settings: no alarm sounds, so that what is measured is speech alone; or, given
# a sound, a volume and whether it is spoken, that alarm at 1 jump.
settings=$XDG_CONFIG_HOME/chatlog-sentinel/chatlog-sentinel.conf
alarm_settings() {
    mkdir -p "$(dirname "$settings")"
    {
        echo '[alarms]'
        echo '0\sound=none'
        echo '2\sound=none'
        if [ $# -gt 0 ]; then
            printf '1\\sound=%s\n1\\volume=%s\n1\\speak=%s\n' "$1" "$2" "$3"
        else
            echo '1\sound=none'
        fi
    } >"$settings"
}
alarm_settings
log="$HOME/Documents/EVE/logs/Chatlogs/Local_20240315_184502_1234567890.txt"
header() {
    chatlog_header local Local "Some Pilot" "2024.03.15 18:45:02"
}
chat_line() {
    chatlog_line "2024.03.15 18:45:09" Ann "$1"
}

# Sets seconds to the length of the sound in a raw recording, silence at either end cut, and
# rms to its RMS amplitude.
measure() {
    sox -t raw -r 22050 -e signed -b 16 -c 1 "$1" -t raw "$1.voiced" \
        silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse 2>/dev/null
    seconds=$(awk -v bytes="$(stat -c %s "$1.voiced")" 'BEGIN { printf "%.2f", bytes / 44100 }')
    rms=$(sox -t raw -r 22050 -e signed -b 16 -c 1 "$1" -n stat 2>&1 |
        awk '/RMS +amplitude/ { print $3 }')
}

start_recorder() {
    parec -d nullsink.monitor --format=s16le --rate=22050 --channels=1 >"$work/$1.raw" &
    recorder=$!
    started+=("$recorder")
}
stop_recorder() {
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
}

# Waits until what the recording NAME holds has sounded and then been silent for a second, or for
# at most SECONDS.
wait_for_sound() {
    local raw=$work/$1.raw lead voiced
    for _ in $(seq $(($2 * 5))); do
        if [ -s "$raw" ]; then
            sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw" -t raw "$raw.lead" \
                silence 1 0.02 0.5% 2>/dev/null
            sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw.lead" -t raw "$raw.tail" \
                reverse silence 1 0.02 0.5% reverse 2>/dev/null
            lead=$(stat -c %s "$raw.lead")
            voiced=$(stat -c %s "$raw.tail")
            # 44,100 bytes are a second.
            [ "$voiced" -gt 0 ] && [ $((lead - voiced)) -ge 44100 ] && return 0
        fi
        sleep 0.2
    done
}

ask() {
    probe_ask "$probe" "$pid" "$1" || missing "the program did not answer $1"
}
# Waits up to a minute until the program's activity log holds a line that matches the pattern.
wait_for_log() {
    for _ in $(seq 300); do
        ask '["log"]' | grep -q "$1" && return 0
        sleep 0.2
    done
    echo "check-real-speech: the log never said: $1" >&2
}

# Starts the program with a window probe of the run NAME's own, and waits until its speech is
# ready.
launch() {
    probe=$work/$1.probe
    mkdir -p "$probe"
    : >"$probe/commands"
    : >"$probe/answers"
    (cd "$work/run" && exec env QT_QPA_PLATFORM=offscreen \
        QT_QPA_GENERIC_PLUGINS="sentinelprobe:$probe" QT_PLUGIN_PATH="$work/plugins" \
        "$program" 2>"$work/$1.err") &
    pid=$!
    started+=("$pid")
    # The speech engine connects once the window shows.
    for _ in $(seq 150); do
        ask '["speech"]' | grep -q '"result":"Ready"' && break
        sleep 0.2
    done
}

# Starts the program on a new log, waits until its speech is ready, sets Start, adds Local and
# waits until its first poll has read the log's header.
start_program() {
    local name=$1 tick=$2
    header >"$log"
    launch "$name"
    ask "[\"check\",\"checkBoxAlertOn\",$tick]" >/dev/null
    ask '["select","listWidgetChatChannels","Local"]' >/dev/null
    ask '["click","pushButtonAddChannel"]' >/dev/null
    wait_for_log 'New content in Local: .*Session started'
}
# Closes the program, and keeps its activity log as it last stood in final_log.
close_program() {
    final_log=$(ask '["log"]')
    ask '["close"]' >/dev/null
    wait "$pid" || true
    grep -o 'Alerts can[^"]*' <<<"$final_log" >&2 || true
}

# Starts the program beside a Local log of today's session that places Kara Voss in Ikuchi, with
# a range of 3 jumps and Start ticked, and adds the channel Intel.
start_intel_program() {
    local today
    today=$(date -u +%Y%m%d_%H%M%S)
    local_log=$HOME/Documents/EVE/logs/Chatlogs/Local_${today}_1111.txt
    intel_log=$HOME/Documents/EVE/logs/Chatlogs/Intel_${today}_1111.txt
    { chatlog_header local Local "Kara Voss" "2024.03.15 18:45:02"
      chatlog_line "2024.03.15 18:45:09" "EVE System" "Channel changed to Local : Ikuchi"; } >"$local_log"
    chatlog_header intel Intel "Kara Voss" "2024.03.15 18:45:02" >"$intel_log"
    launch "$1"
    ask '["check","checkBoxAlertOn",true]' >/dev/null
    ask '["value","spinBoxAlertJumps",3]' >/dev/null
    wait_for_log 'Location: Kara Voss in Ikuchi'
    ask '["select","listWidgetChatChannels","Intel"]' >/dev/null
    ask '["click","pushButtonAddChannel"]' >/dev/null
    wait_for_log 'New content in Intel: .*Session started'
}

# Writes the reports into Intel at once and measures what is heard of them.
run_intel() {
    local name=$1
    shift
    start_recorder "$name"
    start_intel_program "$name"
    local line
    for line in "$@"; do
        chatlog_line "2024.03.15 18:47:00" Scout "$line"
    done >>"$intel_log"
    wait_for_log "$1"
    wait_for_sound "$name" 20
    close_program
    stop_recorder
    rm -f "$local_log" "$intel_log"
    measure "$work/$name.raw"
}

# Sets sound to the seconds of the first sound of a raw recording, up to its first tenth of a
# second of silence, and sound_rms to its RMS amplitude; gap to the silence after it, and words to
# the seconds of sound after that.
measure_alarm() {
    local raw=$1 rest spoken
    sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw" -t raw "$raw.lead" silence 1 0.02 0.5% \
        2>/dev/null
    sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw.lead" -t raw "$raw.first" \
        silence 1 0.02 0.5% 1 0.1 0.5% reverse silence 1 0.02 0.5% reverse 2>/dev/null
    sound=$(awk -v bytes="$(stat -c %s "$raw.first")" 'BEGIN { printf "%.2f", bytes / 44100 }')
    sound_rms=$(sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw.first" -n stat 2>&1 |
        awk '/RMS +amplitude/ { print $3 }')
    # From a little after the sound, past its last samples.
    sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw.lead" -t raw "$raw.rest" \
        trim "$(awk -v s="$sound" 'BEGIN { print s + 0.05 }')" 2>/dev/null
    sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw.rest" -t raw "$raw.spoken" \
        silence 1 0.02 0.5% 2>/dev/null
    rest=$(stat -c %s "$raw.rest")
    spoken=$(stat -c %s "$raw.spoken")
    gap=$(awk -v a="$rest" -v b="$spoken" 'BEGIN { printf "%.2f", (b > 0 ? 0.05 + (a - b) / 44100 : 0) }')
    measure "$raw.spoken"
    words=$seconds
}

# Sets seconds to how long espeak-ng says the text.
reference_of() {
    espeak-ng -w "$work/said.wav" "$1"
    sox "$work/said.wav" -t raw -r 22050 -e signed -b 16 -c 1 "$work/said.raw"
    measure "$work/said.raw"
}

# Writes the line with the program running and measures what is heard of it.
run() {
    local name=$1 tick=$2 line=$3
    start_recorder "$name"
    start_program "$name" "$tick"
    chat_line "$line" >>"$log"
    wait_for_log "$line"
    wait_for_sound "$name" 10
    close_program
    stop_recorder
    measure "$work/$name.raw"
}

# With the program running, ends the speech service, lets an alert fall on the outage, starts the
# service again and measures what is heard of an alert written once the program may try again.
recover() {
    start_recorder recover-before
    start_program recover true
    chat_line 'need help here' >>"$log"
    wait_for_sound recover-before 20
    stop_recorder
    kill "$service"
    wait "$service" 2>/dev/null || true
    chat_line 'help, anyone?' >>"$log"
    wait_for_log 'Alerts cannot be spoken'
    local failed_at=$SECONDS
    start_speech_service
    # The program tries again at the first alert 15 s or more after its last failed try.
    sleep $((16 - (SECONDS - failed_at)))
    start_recorder recover
    chat_line 'still need help' >>"$log"
    # A fresh engine connects first, which takes seconds; then the alert is heard.
    wait_for_log 'Alerts can be spoken again'
    wait_for_sound recover 20
    close_program
    stop_recorder
    outages=$(grep -o 'Alerts cannot be spoken: ' <<<"$final_log" | wc -l || true)
    recoveries=$(grep -o 'Alerts can be spoken again' <<<"$final_log" | wc -l || true)
    measure "$work/recover.raw"
}

reference_of "${entry/:/,}"
reference=$seconds

status=0
run alert true 'need help here'
echo "alert:            $seconds s of sound, RMS amplitude $rms" \
    "(espeak-ng says the entry in $reference s)"
if ! awk -v s="$seconds" -v r="$reference" 'BEGIN { exit !(s > r / 2 && s < r * 2) }'; then
    echo "check-real-speech: the alert was not heard as the entry" >&2
    status=1
fi
run no-hit true 'all quiet here'
echo "control, no hit:  $seconds s of sound, RMS amplitude $rms"
awk -v s="$seconds" 'BEGIN { exit !(s < 0.05) }' || status=1
run unticked false 'need help here'
echo "control, Start unticked: $seconds s of sound, RMS amplitude $rms"
awk -v s="$seconds" 'BEGIN { exit !(s < 0.05) }' || status=1
# The distance alert of a report two jumps from Kara, with what the scout saw.
reference_of "Sobaseki, 2 jumps, 3 hostiles, Sabre"
distance_reference=$seconds
run_intel distance 'Sobaseki +3 Sabre'
echo "distance alert:   $seconds s of sound, RMS amplitude $rms" \
    "(espeak-ng says \"Sobaseki, 2 jumps, 3 hostiles, Sabre\" in $distance_reference s)"
if ! awk -v s="$seconds" -v r="$distance_reference" 'BEGIN { exit !(s > r * 0.75 && s < r * 1.5) }'; then
    echo "check-real-speech: the distance alert was not heard as its text" >&2
    status=1
fi
# Three reports at once: each alert whole, one after another, so the three alerts' length at least.
whole=0
for text in "Jita, 1 jump, no visual" "Hykkota, 2 jumps, 5 Loki" "Urlen, 3 jumps, 2 neutrals"; do
    reference_of "$text"
    whole=$(awk -v a="$whole" -v b="$seconds" 'BEGIN { print a + b }')
done
run_intel three 'Urlen 2 neuts' 'Hykkota 5x loki' 'Jita nv'
echo "three at once:    $seconds s of sound (espeak-ng says the three alerts in $whole s)"
if ! awk -v s="$seconds" -v r="$whole" 'BEGIN { exit !(s > r * 0.9) }'; then
    echo "check-real-speech: the three alerts were not all heard whole" >&2
    status=1
fi
# A report one jump from Kara: the siren, then the alert; at half the volume and not spoken, the
# siren alone.
# The siren's own sound, without the silence around it.
sox "$top/data/sounds/siren.wav" -t raw -r 22050 -e signed -b 16 -c 1 "$work/siren.raw"
measure "$work/siren.raw"
siren=$seconds
reference_of "Jita, 1 jump, 2 hostiles"
jita_reference=$seconds
alarm_settings siren 100 true
run_intel alarm 'Jita +2'
measure_alarm "$work/alarm.raw"
full_rms=$sound_rms
echo "alarm sound:      $sound s of sound before the speech (siren.wav sounds $siren s), RMS amplitude" \
    "$sound_rms, then $words s of speech after $gap s (espeak-ng says \"Jita, 1 jump, 2" \
    "hostiles\" in $jita_reference s)"
if ! awk -v s="$sound" -v w="$siren" -v t="$words" -v r="$jita_reference" \
    'BEGIN { exit !(s > w - 0.15 && s < w + 0.15 && t > r * 0.75 && t < r * 1.5) }'; then
    echo "check-real-speech: the siren and then the alert were not heard as they should be" >&2
    status=1
fi
alarm_settings siren 50 false
run_intel alarm-half 'Jita +2'
measure_alarm "$work/alarm-half.raw"
echo "alarm at 50 %, not spoken: $sound s of sound, RMS amplitude $sound_rms (at 100 %:" \
    "$full_rms), then $words s of sound"
if ! awk -v s="$sound" -v w="$siren" -v h="$sound_rms" -v f="$full_rms" -v t="$words" \
    'BEGIN { exit !(s > w - 0.15 && s < w + 0.15 && h > f * 0.4 && h < f * 0.6 && t < 0.05) }'; then
    echo "check-real-speech: the siren at half its volume was not heard alone at half the RMS" >&2
    status=1
fi
# Six reports at once, at 1 and 2 jumps, their alarm not spoken: the siren six times, each whole,
# the same sound played again right after itself.
{
    echo '[alarms]'
    echo '0\sound=none'
    printf '%s\\sound=siren\n%s\\speak=false\n' 1 1 2 2
} >"$settings"
run_intel alarm-six 'Jita +2' 'Tunttaras +1' 'Ansila +3' 'Hirtamon +1' 'Perimeter +2' 'Sobaseki +1'
# Each sound of the recording on its own, parted at a tenth of a second of silence.
sox -t raw -r 22050 -e signed -b 16 -c 1 "$work/alarm-six.raw" "$work/alarm-six-.wav" \
    silence 1 0.02 0.5% 1 0.1 0.5% : newfile : restart 2>/dev/null
lengths=$(for piece in "$work"/alarm-six-*.wav; do
    if [ "$(soxi -s "$piece")" -gt 441 ]; then soxi -D "$piece"; fi
done | awk '{ printf "%.2f ", $1 }')
echo "alarm six times, not spoken: sounds of ${lengths% }s (siren.wav sounds $siren s)"
if ! awk -v l="$lengths" -v w="$siren" 'BEGIN {
        n = split(l, s, " ")
        for (i = 1; i <= n; i++) if (s[i] < w - 0.15 || s[i] > w + 0.15) exit 1
        exit n != 6
    }'; then
    echo "check-real-speech: the siren played six times over was not heard whole each time" >&2
    status=1
fi
alarm_settings

recover
echo "after the service was ended and started again: $seconds s of sound, RMS amplitude $rms;" \
    "$outages outage and $recoveries recovery told"
if ! awk -v s="$seconds" -v r="$reference" 'BEGIN { exit !(s > r / 2 && s < r * 2) }' \
    || [ "$outages" -ne 1 ] || [ "$recoveries" -ne 1 ]; then
    echo "check-real-speech: speech did not come back as it should" >&2
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "speech heard, and only where it should be"
else
    echo "check-real-speech: FAILED" >&2
fi
exit "$status"
