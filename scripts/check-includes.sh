#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Checks that the includes keep the program's subsystems in layers: a file in a folder of src/
# includes the program's headers by their folder ("logs/chatlogtail.h"), and only those of its own
# subsystem and of the subsystems below it; none includes the window's. A suite in a subsystem's
# folder of tests/ keeps to the same, and may include tests/common's headers as well. Prints each
# include that breaks the rule and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each subsystem, and the subsystems below it that it may include.
declare -A below=(
    [logs]=""
    [speech]=""
    [intel]="logs speech"
    [view]="intel logs speech"
)

status=0
complain() {
    echo "$1: $2" >&2
    status=1
}

for folder in src/*/; do
    folder=$(basename "$folder")
    [ "$folder" = windows ] && continue
    [ -n "${below[$folder]+set}" ] || complain "src/$folder" "a subsystem that this check gives no layer"
done

for subsystem in "${!below[@]}"; do
    allowed=" $subsystem ${below[$subsystem]} "
    for file in src/"$subsystem"/*.cpp src/"$subsystem"/*.h tests/"$subsystem"/*.cpp; do
        [ -f "$file" ] || continue
        while IFS= read -r include; do
            case $include in
            */*)
                case $allowed in
                *" ${include%%/*} "*) ;;
                *) complain "$file" "includes $include, which is not below $subsystem" ;;
                esac
                ;;
            *.moc) ;;
            *)
                if [[ $file != tests/* || ! -f tests/common/$include ]]; then
                    complain "$file" "includes $include without its folder"
                fi
                ;;
            esac
        done < <(sed -n 's/^#include "\(.*\)"/\1/p' "$file")
    done
done
exit $status
