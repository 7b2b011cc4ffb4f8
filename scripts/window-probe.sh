# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Sourced by the scripts that drive a running program's window through the window probe's files
# (QT_QPA_GENERIC_PLUGINS=sentinelprobe:FOLDER): probe_ask FOLDER PID COMMAND appends COMMAND, a
# JSON array, to FOLDER/commands and prints the answer, the line of the same number in
# FOLDER/answers. It gives up with status 1 when the program PID has ended, or after 30 s.
probe_ask() {
    local folder=$1 program=$2 asked
    echo "$3" >>"$folder/commands"
    # Counted from the files, as the callers run it in pipes.
    asked=$(wc -l <"$folder/commands")
    for _ in $(seq 3000); do
        if [ "$(wc -l <"$folder/answers")" -ge "$asked" ]; then
            sed -n "${asked}p" "$folder/answers"
            return 0
        fi
        kill -0 "$program" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}
