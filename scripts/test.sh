#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DCHATLOG_SENTINEL_BUILD_TESTS=ON
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure
