#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Runs the README's two commands as a new user would, each in a clean Debian 12 root that
# debootstrap makes with nothing but the base system, and in a PID namespace of its own, so that
# ending what a command left running can reach nothing else:
#   root, git clone:           the test command, then the run command
#   user with sudo, git clone: the run command, then the test command
#   root, tree without .git:   the test command
#   user without sudo:         the run command, which must name the command to run as root
# Run by hand, as root, with the Debian archive reachable; it takes about an hour:
#   bash scripts/check-clean-root.sh
# The project is taken as committed (HEAD). Logs stay in the work directory that it names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
suite=bookworm

fail() {
    echo "check-clean-root: $*" >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || fail "making a root needs root rights"
for command in debootstrap unshare chroot git; do
    command -v "$command" >/dev/null || fail "$command is missing"
done
. "$top/scripts/debian-archive.sh"
archive=$(debian_archive)
[ -n "$archive" ] || fail "no Debian archive found in the apt sources"

work=$(mktemp -d /var/tmp/chatlog-sentinel-clean.XXXXXX)
echo "=== work directory: $work"
echo "=== making a clean $suite root from $archive"
debootstrap --variant=minbase "$suite" "$work/pristine" "$archive" >"$work/debootstrap.log" 2>&1 ||
    fail "debootstrap failed; see $work/debootstrap.log"

root=
cleanup() {
    if [ -n "$root" ]; then
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

# A fresh copy of the clean root, with the project in it at $2 as $1 gets it: "clone" or "tarball".
fresh_root() {
    cleanup
    root=$work/root
    cp -a "$work/pristine" "$root"
    mkdir -p "$(dirname "$root$2")"
    # As CI has it: the shared folder, with Qt for Windows, beside the checkout.
    if [ -d "$top/../shared/toolchains" ]; then
        mkdir -p "$(dirname "$root$2")/shared"
        cp -a "$top/../shared/toolchains" "$(dirname "$root$2")/shared/"
    fi
    if [ "$1" = clone ]; then
        git clone -q --no-hardlinks "$top" "$root$2"
    else
        mkdir "$root$2"
        git -C "$top" archive HEAD | tar -x -C "$root$2"
    fi
}

# Makes the user pilot, who may use sudo without a password when $1 is "sudo", and owns $2.
add_user() {
    chroot "$root" useradd -m -s /bin/bash pilot
    if [ "$1" = sudo ]; then
        in_root root /root "DEBIAN_FRONTEND=noninteractive apt-get install -y -q sudo" >/dev/null
        echo 'pilot ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/pilot"
        chmod 440 "$root/etc/sudoers.d/pilot"
    fi
    chroot "$root" chown -R pilot: "$2"
}

# Runs a command line in the root as a user, from a directory, in a PID namespace of its own,
# with the shared memory that a machine has in /dev/shm; the mounts end with the namespace.
in_root() {
    local user=$1 directory=$2 line=$3 home=/root
    [ "$user" = root ] || home=/home/$user
    unshare --pid --fork --mount-proc="$root/proc" bash -c '
        mount -t tmpfs -o mode=1777 shm "$1/dev/shm"
        exec chroot --userspec="$2:$2" "$1" /usr/bin/env -i \
            PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME="$3" USER="$2" LANG=C.UTF-8 \
            bash -c "cd \"\$0\" && $4" "$5"' in_root "$root" "$user" "$home" "$line" "$directory"
}

test_command() {
    in_root "$1" "$2" 'bash scripts/test.sh'
}

# The README's run command, from a folder with an alert list, without a display: it passes when
# the program is still running 15 seconds after it started.
run_command() {
    in_root "$1" "$2" '
        mkdir -p ~/alerts && printf "help:someone needs help\n" >~/alerts/alert.list
        checkout=$(pwd)
        cd ~/alerts
        QT_QPA_PLATFORM=offscreen bash "$checkout/scripts/run.sh" &
        program=$!
        until [ "$(readlink /proc/$program/exe 2>/dev/null)" = "$checkout/build/src/chatlog-sentinel" ]; do
            kill -0 $program 2>/dev/null || { wait $program; exit $?; }
            sleep 1
        done
        sleep 15
        kill -0 $program || { wait $program; exit $?; }
        kill $program
        wait $program || true
        echo "the program ran"'
}

results=()
# Runs one step and keeps its result; its output goes to a log of its own.
step() {
    local name=$1 expected=$2
    shift 2
    local log=$work/$name.log start=$SECONDS status=0
    echo "=== $name"
    "$@" >"$log" 2>&1 || status=$?
    local result="exit $status after $((SECONDS - start)) s"
    if [ "$status" -eq "$expected" ]; then
        results+=("PASS  $name: $result")
    else
        results+=("FAIL  $name: $result, expected $expected; see $log")
        tail -n 20 "$log" | sed 's/^/    /'
    fi
    echo "    $result"
}

fresh_root clone /root/chatlog-sentinel
step "root, clone: test command" 0 test_command root /root/chatlog-sentinel
step "root, clone: run command" 0 run_command root /root/chatlog-sentinel

fresh_root clone /home/pilot/chatlog-sentinel
add_user sudo /home/pilot/chatlog-sentinel
step "user with sudo, clone: run command" 0 run_command pilot /home/pilot/chatlog-sentinel
step "user with sudo, clone: test command" 0 test_command pilot /home/pilot/chatlog-sentinel

fresh_root tarball /root/chatlog-sentinel
step "root, tree without .git: test command" 0 test_command root /root/chatlog-sentinel

fresh_root clone /home/pilot/chatlog-sentinel
add_user none /home/pilot/chatlog-sentinel
step "user without sudo: run command" 2 run_command pilot /home/pilot/chatlog-sentinel
grep -h 'as root, run: apt-get update && apt-get install' "$work/user without sudo: run command.log" ||
    results+=("FAIL  user without sudo: no command to run as root was named")

echo "=== results"
printf '%s\n' "${results[@]}"
! printf '%s\n' "${results[@]}" | grep -q '^FAIL'
