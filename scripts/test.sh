#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Installs, once at its start, what every leg needs, then runs every leg of the test suite:
# against this machine's Qt; once more with a home, a Wine prefix and Steam libraries of chat logs
# that no test may read or change; with real speech recorded from an audio server; under the
# sanitizers; against the newer Qt of Debian 13 in a throw-away root; the packages and their
# checks; and the Windows program, built, tested under Wine and packaged. It ends with a table of
# the legs: passed, skipped with the reason, or failed, and how long each took; it fails when one
# failed. A leg that skips exits with status 77 and says why in a last line "skipped: ...".
set -uo pipefail
cd "$(dirname "$0")/.." || exit
bash scripts/install-deps.sh --tests --windows || exit

names=()
results=()
times=()
failed=0
leg() {
    local name=$1 output status started reason
    shift
    echo "=== $name"
    output=$(mktemp)
    started=$(date +%s)
    "$@" 2>&1 | tee "$output"
    status=${PIPESTATUS[0]}
    names+=("$name")
    times+=("$(($(date +%s) - started)) s")
    case $status in
    0) results+=(passed) ;;
    77)
        reason=$(grep '^skipped: ' "$output" | tail -n 1)
        results+=("${reason:-skipped: (no reason given)}")
        ;;
    *)
        results+=("FAILED (status $status)")
        failed=1
        ;;
    esac
    rm -f "$output"
}
suite() {
    bash scripts/build.sh -DBUILD_TESTING=ON && ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure
}

leg "the suite, this machine's Qt" suite
leg "no test reads the user's chat logs" bash scripts/check-test-isolation.sh
leg "real speech" bash scripts/check-real-speech.sh
leg "the suite under the sanitizers" bash scripts/test-sanitizers.sh
leg "the suite, Qt 6.8 (Debian 13)" bash scripts/test-newer-qt.sh
leg "the Linux packages" bash scripts/package.sh
leg "Windows: build, suite under Wine, packages" bash scripts/test-windows.sh

echo
echo "=== the test command's legs"
for i in "${!names[@]}"; do
    printf '%-44s %8s  %s\n' "${names[$i]}" "${times[$i]}" "${results[$i]}"
done
exit $failed
