#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# The Windows leg of the test command: cross-builds the program and its tests for Windows
# (scripts/build-windows.sh), runs every suite under Wine, makes the zip and the installer
# (scripts/package-windows.sh), and installs, runs and uninstalls the installer under Wine
# (scripts/check-windows-installer.sh). Where there is no Qt for Windows it says so in a last
# line "skipped: ..." and exits with status 77; CHATLOG_SENTINEL_SKIP_WINDOWS=1 skips it on
# purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${CHATLOG_SENTINEL_SKIP_WINDOWS:-}" ]; then
    echo "skipped: CHATLOG_SENTINEL_SKIP_WINDOWS is set"
    exit 77
fi
started=$(date +%s)
status=0
bash scripts/build-windows.sh -DBUILD_TESTING=ON || status=$?
if [ $status -eq 77 ]; then
    exit 77
elif [ $status -ne 0 ]; then
    exit $status
fi
# Each suite runs in a Wine prefix of its own, so that they can run side by side; one that hangs
# under Wine fails after ten minutes rather than holding up the run.
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
ctest --test-dir "${WINDOWS_BUILD_DIR:-build-windows}" --output-on-failure --parallel "$jobs" \
    --timeout 600
bash scripts/package-windows.sh
bash scripts/check-windows-installer.sh
echo "test-windows: the Windows leg took $(($(date +%s) - started)) s"
