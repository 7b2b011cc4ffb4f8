#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# the whole test suite under them; a leak, a bad access or undefined behaviour fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCHATLOG_SENTINEL_SANITIZE=ON
cmake --build "$build_dir" --parallel
ctest --test-dir "$build_dir" --output-on-failure
