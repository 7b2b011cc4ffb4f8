# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Sourced by the scripts that picture the built program (make-map-screenshot.sh,
# make-alarms-screenshot.sh), after they have set NAME (their own name) and output:
#   screenshot_session SCREEN "$0"   checks for the built program, its window probe and xvfb-run,
#                                    runs the calling script again under Xvfb with a screen of
#                                    SCREEN (as 1600x1000x24), and then makes a home of its own
#                                    ($work, $HOME, $XDG_CONFIG_HOME, $XDG_RUNTIME_DIR, and $logs,
#                                    the game's chat-log folder), removed at the end;
#   launch_program                   starts the program in a real window (X11) with the probe,
#                                    and waits until it has painted;
#   ask COMMAND                      asks the probe, and ends the script where the program does
#                                    not answer;
#   close_program                    closes it and waits for its end.
. "$top/scripts/window-probe.sh"
build_dir=${BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir=$top/$build_dir ;; esac
program=$build_dir/src/chatlog-sentinel
probe=$build_dir/tests/plugins/generic/libsentinelprobe.so

screenshot_session() {
    local screen=$1 script=$2 needed
    for needed in "$program" "$probe"; do
        [ -f "$needed" ] || {
            echo "$NAME: no $needed: build with the tests (bash scripts/build.sh -DBUILD_TESTING=ON)" >&2
            exit 2
        }
    done
    command -v xvfb-run >/dev/null || {
        echo "$NAME: xvfb-run is missing: run bash scripts/install-deps.sh --tests" >&2
        exit 2
    }
    if [ -z "${SCREENSHOT_SESSION_UNDER_XVFB:-}" ]; then
        SCREENSHOT_SESSION_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 $screen" bash "$script" "$output"
    fi
    work=$(mktemp -d)
    program_pid=
    trap 'screenshot_session_end' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
    logs=$HOME/Documents/EVE/logs/Chatlogs
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$logs" "$XDG_CONFIG_HOME" "$work/run" "$work/probe"
    : >"$work/probe/commands"
    : >"$work/probe/answers"
}

screenshot_session_end() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    rm -rf "$work"
}

launch_program() {
    (cd "$work/run" && exec env QT_QPA_PLATFORM=xcb QT_PLUGIN_PATH="$build_dir/tests/plugins" \
        QT_QPA_GENERIC_PLUGINS="sentinelprobe:$work/probe" "$program") >"$work/program.log" 2>&1 &
    program_pid=$!
    until probe_ask "$work/probe" "$program_pid" '["painted"]' | grep -q '"result":[1-9]'; do
        sleep 0.1
    done
}

ask() {
    probe_ask "$work/probe" "$program_pid" "$1" >/dev/null || {
        cat "$work/program.log" >&2
        echo "$NAME: the program did not answer $1" >&2
        exit 1
    }
}

close_program() {
    ask '["close"]'
    wait "$program_pid" || true
    program_pid=
}
