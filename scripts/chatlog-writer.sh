# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT
# Sourced by the scripts that write chat logs as the game client does: UTF-16LE after its mark, a
# header that opens with two lines ending in CR LF and two in LF, its other lines ending in LF,
# and chat lines that start with U+FEFF and end in CR LF.
#   chatlog_text TEXT                          TEXT in the client's encoding
#   chatlog_header ID NAME LISTENER STARTED    the mark and the header of a channel's file
#   chatlog_line STAMP SENDER MESSAGE          a chat line; STAMP as in "2024.03.15 18:45:09"
chatlog_text() {
    printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE
}
chatlog_header() {
    printf '\xff\xfe'
    chatlog_text $'\r\n\r\n\n\n        ---------------------------------------------------------------\n'
    chatlog_text $'          Channel ID:      '"$1"$'\n          Channel Name:    '"$2"$'\n'
    chatlog_text $'          Listener:        '"$3"$'\n          Session started: '"$4"$'\n'
    chatlog_text $'        ---------------------------------------------------------------\n\n'
}
chatlog_line() {
    chatlog_text $'\xef\xbb\xbf'"[ $1 ] $2 > $3"$'\r\n'
}
