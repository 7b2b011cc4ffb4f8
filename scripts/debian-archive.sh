# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Sourced by the scripts that make Debian roots: prints the first plain Debian archive that the
# machine's apt sources name (deb822 or one-line form), or nothing.
debian_archive() {
    {
        grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources || true
        grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list || true
    } | awk '{print $2}' | grep -v -- '-security' | grep '/debian/\?$' | head -n 1 || true
}
