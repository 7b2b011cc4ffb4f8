#!/usr/bin/env bash
# Speaks once through the real default speech engine, headless, and measures that it was heard:
# speech-dispatcher with espeak-ng plays into a PulseAudio null sink whose monitor is recorded,
# and sox reports the loudness. Needs the packages below; run by hand, not part of the tests.
#   bash scripts/check-real-speech.sh [path/to/chatlog-sentinel]
set -euo pipefail
program=${1:-chatlog-sentinel}
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends pulseaudio pulseaudio-utils sox speech-dispatcher \
    speech-dispatcher-espeak-ng espeak-ng qt6-speech-speechd-plugin >/dev/null

work=$(mktemp -d)
trap 'pkill -f "parec -d nullsink" || true; pulseaudio --kill 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME/Documents/EVE/logs/Chatlogs" "$work/run"
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=nullsink" 2>/dev/null
pactl set-default-sink nullsink

log="$HOME/Documents/EVE/logs/Chatlogs/Local_20240315_184502_1.txt"
printf 'header\n' >"$log"
printf 'help:someone needs help\n' >"$work/run/alert.list"

# The program reads its alert list from its working directory; the probe plugin of the tests
# ticks Start and adds the channel, as a user would.
probe=$(dirname "$(readlink -f "$0")")/../build/tests/plugins/generic
mkdir -p "$work/plugins/generic"
cp "$probe/libsentinelprobe.so" "$work/plugins/generic/"
parec -d nullsink.monitor --format=s16le --rate=22050 --channels=1 >"$work/speech.raw" &
mkfifo "$work/commands"
(
    cd "$work/run"
    QT_QPA_PLATFORM=offscreen QT_QPA_GENERIC_PLUGINS=sentinelprobe QT_PLUGIN_PATH=$work/plugins \
        "$program" <"$work/commands" >/dev/null 2>&1 &
    exec 3>"$work/commands"
    sleep 2
    echo '["check","checkBoxAlertOn",true]' >&3
    echo '["select","listWidgetChatChannels","Local"]' >&3
    echo '["click","pushButtonAddChannel"]' >&3
    sleep 2
    printf 'Ann > need help here\n' >>"$log"
    sleep 6
    echo '["close"]' >&3
    wait
)
pkill -f "parec -d nullsink" || true
sox -t raw -r 22050 -e signed -b 16 -c 1 "$work/speech.raw" -n stat 2>&1 |
    grep -E 'Length|RMS +amplitude|Maximum amplitude'
rms=$(sox -t raw -r 22050 -e signed -b 16 -c 1 "$work/speech.raw" -n stat 2>&1 |
    awk '/RMS +amplitude/ {print $3}')
awk -v rms="$rms" 'BEGIN { exit !(rms > 0.01) }' || { echo "silence: nothing was spoken" >&2; exit 1; }
echo "speech heard (RMS amplitude $rms)"
