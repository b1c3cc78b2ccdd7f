#!/bin/sh
# vantropong: how the desktop entries start the game (or, with "pacer" as the
# first argument, the speed setting) in the player's own folder for it,
# ${XDG_DATA_HOME:-$HOME/.local/share}/vantropong, made when missing. A program
# started from the menu would otherwise run in the home folder and leave
# delay.txt and its screenshots there. Further arguments pass through.
set -u
program=rally
case "${1:-}" in
  rally | pacer) program=$1; shift ;;
esac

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
  echo "vantropong: cannot create the folder $folder for delay.txt and screenshots" >&2
  exit 1
fi
exec "$(dirname -- "$(readlink -f -- "$0")")/$program" "$@"
