# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Sourced by the scripts that watch a Windows program under Wine: wine_processes PREFIX PATTERN
# prints the Linux processes that Wine runs in the prefix PREFIX and whose command line matches
# PATTERN (pgrep -f), such as the Windows program or Wine's server.
wine_processes() {
    local prefix=$1 pattern=$2 pid
    for pid in $(pgrep -f "$pattern"); do
        # Not the bash of wine-run.sh, whose command line names the program too.
        if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != bash ] &&
            tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
            echo "$pid"
        fi
    done
}
