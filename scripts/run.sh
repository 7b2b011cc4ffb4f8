#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and starts chatlog-sentinel from the current directory,
# where it looks for alert.list.
set -euo pipefail
here=$(pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh" -DBUILD_TESTING=OFF
build_dir=${BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir="$top/$build_dir" ;; esac
cd "$here"
exec "$build_dir/src/chatlog-sentinel"
