#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: first against this machine's
# Qt, then against the newer Qt of Debian 13 in a throw-away root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DCHATLOG_SENTINEL_BUILD_TESTS=ON
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure
bash scripts/test-newer-qt.sh
