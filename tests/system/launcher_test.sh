#!/usr/bin/env bash
# The desktop entries' launcher: it starts the program beside it in
# ${XDG_DATA_HOME:-$HOME/.local/share}/vantropong, made when missing, and when it
# cannot make that folder it says so in one line, exits 1 and starts nothing.
# rally gets the pictures folder for its screenshots, from xdg-user-dir or
# ~/Pictures. Stand-ins for rally, pacer and xdg-user-dir record where and how
# the programs were started, and answer as each case asks; the launcher sees
# only the commands it uses, so that the machine's own xdg-user-dir stays out.
# Usage: launcher_test.sh LAUNCHER
set -u
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/games" "$work/home"
cp "$1" "$work/games/vantropong"
for program in rally pacer; do
  printf '#!/bin/sh\necho "%s $PWD${*:+ $*}" >"%s/started"\n' "$program" "$work" >"$work/games/$program"
done
chmod +x "$work/games/"*
ln -s "$work/games/vantropong" "$work/link"
touch "$work/file"
mkdir "$work/tools" "$work/xdg"
for tool in sh dirname readlink mkdir awk; do ln -s "$(command -v "$tool")" "$work/tools/$tool"; done
cat >"$work/xdg/xdg-user-dir" <<'STANDIN'
#!/bin/sh
[ "$1" = PICTURES ] || exit 2
[ -n "${PICTURES_ANSWER+set}" ] && echo "$PICTURES_ANSWER"
exit "${PICTURES_STATUS:-0}"
STANDIN
chmod +x "$work/xdg/xdg-user-dir"
tools="PATH=$work/tools"
xdg="PATH=$work/xdg:$work/tools"
pictures="--screenshots $work/home/Pictures/VantroPong"
failures=0

# Each case: name | environment | arguments | what the stand-in records ("" when nothing may start)
while IFS='|' read -r name environment arguments expected; do
  rm -f "$work/started"
  (cd / && env -u HOME -u XDG_DATA_HOME "$tools" $environment "$work/games/vantropong" $arguments) >"$work/out" 2>"$work/err"
  status=$?
  if [ -n "$expected" ]; then
    [ "$status" = 0 ] && [ "$(cat "$work/started" 2>/dev/null)" = "$expected" ] ||
      { echo "FAIL $name: status $status, started '$(cat "$work/started" 2>/dev/null)', not '$expected'"; cat "$work/err"; failures=$((failures + 1)); }
  else
    [ "$status" = 1 ] && [ ! -e "$work/started" ] && [ "$(wc -l <"$work/err")" = 1 ] && [ ! -s "$work/out" ] ||
      { echo "FAIL $name: status $status, started: $([ -e "$work/started" ] && echo yes || echo no), message: $(cat "$work/err")"; failures=$((failures + 1)); }
    echo "$name: $(cat "$work/err")"
  fi
done <<CASES
home folder|HOME=$work/home||rally $work/home/.local/share/vantropong $pictures
own data folder|HOME=$work/home XDG_DATA_HOME=$work/data||rally $work/data/vantropong $pictures
relative data folder is not valid|HOME=$work/home XDG_DATA_HOME=data||rally $work/home/.local/share/vantropong $pictures
pacer, arguments pass through|HOME=$work/home|pacer --help|pacer $work/home/.local/share/vantropong --help
rally named, arguments pass through|HOME=$work/home|rally --version x|rally $work/home/.local/share/vantropong $pictures --version x
other arguments go to rally|HOME=$work/home|--help|rally $work/home/.local/share/vantropong $pictures --help
the player's own screenshots folder comes last|HOME=$work/home|--screenshots /s|rally $work/home/.local/share/vantropong $pictures --screenshots /s
pictures folder from xdg-user-dir|HOME=$work/home $xdg PICTURES_ANSWER=/p/Bilder||rally $work/home/.local/share/vantropong --screenshots /p/Bilder/VantroPong
xdg-user-dir's folder with a slash|HOME=$work/home $xdg PICTURES_ANSWER=/p/Bilder/||rally $work/home/.local/share/vantropong --screenshots /p/Bilder/VantroPong
xdg-user-dir names no pictures folder|HOME=$work/home $xdg PICTURES_ANSWER=$work/home||rally $work/home/.local/share/vantropong $pictures
xdg-user-dir fails|HOME=$work/home $xdg PICTURES_STATUS=1||rally $work/home/.local/share/vantropong $pictures
xdg-user-dir answers nothing|HOME=$work/home $xdg PICTURES_ANSWER=||rally $work/home/.local/share/vantropong $pictures
xdg-user-dir answers a relative folder|HOME=$work/home $xdg PICTURES_ANSWER=Bilder||rally $work/home/.local/share/vantropong $pictures
no home, no pictures folder|XDG_DATA_HOME=$work/data||rally $work/data/vantropong
no home, xdg-user-dir's folder|XDG_DATA_HOME=$work/data $xdg PICTURES_ANSWER=/p/Bilder||rally $work/data/vantropong --screenshots /p/Bilder/VantroPong
no home folder|||
relative home folder|HOME=home||
folder under a file|HOME=$work/home XDG_DATA_HOME=$work/file||
read-only file system|HOME=$work/home XDG_DATA_HOME=/proc/1||
CASES

# Started through a link (as from a folder on PATH), it still finds its programs.
rm -f "$work/started"
HOME="$work/home" PATH="$work/tools" "$work/link" >/dev/null 2>&1
[ "$(cat "$work/started" 2>/dev/null)" = "rally $work/home/.local/share/vantropong $pictures" ] ||
  { echo "FAIL through a link: started '$(cat "$work/started" 2>/dev/null)'"; failures=$((failures + 1)); }

# Started by a relative path, it finds its programs before it changes folder.
expected="rally $work/home/.local/share/vantropong $pictures"
for way in "./vantropong" "sh vantropong" "PATH=games:$work/tools vantropong@$work"; do
  rm -f "$work/started"
  folder="$work/games"
  case "$way" in *@*) folder=${way#*@}; way=${way%@*} ;; esac
  (cd "$folder" && env HOME="$work/home" PATH="$work/tools" sh -c "$way") >/dev/null 2>&1
  [ "$(cat "$work/started" 2>/dev/null)" = "$expected" ] ||
    { echo "FAIL started as '$way': started '$(cat "$work/started" 2>/dev/null)'"; failures=$((failures + 1)); }
done

# A folder name with a newline and an Escape stays one line in the message.
(cd / && env HOME="$work/home" XDG_DATA_HOME="$work/file/a
b$(printf '\033')c" "$work/games/vantropong") >/dev/null 2>"$work/err"
[ "$(wc -l <"$work/err")" = 1 ] && grep -qF 'file/a\nb\x1bc/vantropong' "$work/err" ||
  { echo "FAIL a newline in the folder: $(cat "$work/err")"; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "launcher test passed"
exit $((failures > 0))
