#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Configures and builds chatlog-sentinel in build/ (or $BUILD_DIR) after installing what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build_dir" --parallel
