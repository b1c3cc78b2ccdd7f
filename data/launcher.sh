#!/bin/sh
# vantropong: how the desktop entries start the game (or, with "pacer" as the
# first argument, the speed setting) in the player's own folder for it,
# ${XDG_DATA_HOME:-$HOME/.local/share}/vantropong, made when missing. A program
# started from the menu would otherwise run in the home folder and leave
# delay.txt there. The game's screenshots go where the player keeps pictures,
# under VantroPong, rather than into that hidden folder. Further arguments pass
# through, after the screenshots' folder, so that one of the player's own wins.
set -u
# Where its programs are, found before anything changes folder, so that a
# relative start (./vantropong, sh vantropong, a relative PATH entry) works too.
here=$(dirname -- "$(readlink -f -- "$0")")
program=rally
case "${1:-}" in
  rally | pacer) program=$1; shift ;;
esac

# A folder as a one-line message may show it: controls written as escapes.
shown() {
  printf '%s.' "$1" | LC_ALL=C awk '
    BEGIN {
      for (i = 1; i < 32; i++) code[sprintf("%c", i)] = sprintf("\\x%02x", i)
      code[sprintf("%c", 127)] = "\\x7f"; code["\r"] = "\\r"; code["\t"] = "\\t"
    }
    { if (NR > 1) out = out "\\n"
      for (i = 1; i <= length($0); i++) { c = substr($0, i, 1); out = out ((c in code) ? code[c] : c) } }
    END { printf "%s", substr(out, 1, length(out) - 1) }'
}

# A relative XDG_DATA_HOME is not valid and counts as unset.
data_home=${XDG_DATA_HOME:-}
case "$data_home" in /*) ;; *) data_home= ;; esac
if [ -z "$data_home" ]; then
  case "${HOME:-}" in
    /*) data_home=$HOME/.local/share ;;
    *) echo "vantropong: HOME does not name a folder, so there is no folder for delay.txt and screenshots" >&2; exit 1 ;;
  esac
fi
folder=$data_home/vantropong
if ! mkdir -p -- "$folder" 2>/dev/null || ! cd -- "$folder" 2>/dev/null; then
  printf 'vantropong: cannot create the folder %s for delay.txt and screenshots\n' "$(shown "$folder")" >&2
  exit 1
fi

# The pictures folder: what xdg-user-dir says, where it is installed and names a
# folder (it names the home folder itself when none is set), else ~/Pictures.
# rally makes it at the first screenshot.
if [ "$program" = rally ]; then
  pictures=
  if command -v xdg-user-dir >/dev/null 2>&1; then
    pictures=$(xdg-user-dir PICTURES 2>/dev/null) || pictures=
  fi
  case "$pictures" in
    "${HOME:-}" | "${HOME:-}/") pictures= ;;
    /*) ;;
    *) pictures= ;;
  esac
  case "${HOME:-}" in
    /*) [ -n "$pictures" ] || pictures=$HOME/Pictures ;;
  esac
  if [ -n "$pictures" ]; then
    set -- --screenshots "${pictures%/}/VantroPong" "$@"
  fi
fi
exec "$here/$program" "$@"
