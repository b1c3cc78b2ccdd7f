# Sourced by the tests and scripts that fetch from the Debian package mirror:
# $mirror is the machine's own Debian mirror (from its apt sources), or
# deb.debian.org.
mirror="$(grep -hoE '(URIs:|^deb) +[a-z]+://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
          awk '{ print $2 }' | head -1)"
mirror="${mirror:-http://deb.debian.org/debian}"
