#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs the whole test suite: against this machine's Qt, with
# real speech recorded from an audio server, then under the sanitizers, then against the newer Qt
# of Debian 13 in a throw-away root; then it makes the packages and checks them; last, it builds,
# tests under Wine and packages the Windows program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh -DBUILD_TESTING=ON
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure
bash scripts/check-real-speech.sh
bash scripts/test-sanitizers.sh
bash scripts/test-newer-qt.sh
bash scripts/package.sh
bash scripts/test-windows.sh
