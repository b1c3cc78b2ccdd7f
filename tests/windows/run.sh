#!/usr/bin/env bash
# The Windows programs under Wine, in the project's own Wine prefix
# (build/wine):
#   1. the portable GoogleTest cases, through ctest with Wine as the emulator;
#   2. the key scripts of docs/screens/ headless: the pictures byte for byte as
#      committed, and the same event logs as the native game's;
#   3. pacer.exe with piped answers: the stored bytes, the refusals, a
#      read-only file, the same output as the native pacer's;
#   4. what --help says of the files: the folder a double click starts the
#      program in, where the native programs name their launcher's folder;
#   5. network play with the native game, each hosting the other: the joiner
#      names the second player, and its shot of the court is the host's;
#   6. one real window on a virtual X display: it opens, keys reach the game
#      (F12 saves a screenshot, twice without replacing the first), and
#      closing it (Alt+F4) ends with status 0;
#   7. pacer.exe in Wine's console, typed into through tmux: the screen, the
#      keys, Enter and Ctrl+C. A lone Escape does not come through tmux to
#      Wine's console; the plain-lines runs cover it;
#   8. the zip's text files with Windows's line ends, and its guide a page
#      with its tables, every picture it shows and no Linux-only text;
#   9. names outside the ANSI code page (Cyrillic, CJK and an emoji) in the
#      headless variables, RALLY_PACE_LOG and the arguments: the files made
#      where they were named, and the names as given in the messages;
#  10. the cross-built libqrencode: a small program of tests/windows linked
#      static with it encodes a link as Debian's libqrencode does;
#  11. the host's browser door: a Wine-run host answers GET / with the joiner
#      page, refuses a request naming another host, and takes the WebSocket,
#      where a joiner (the page's own packets, under Node) plays the second
#      paddle;
#      in Wine's console (through tmux) it draws its link's QR code whole;
#  12. --forward-port against a real router: the home-router test
#      (tests/system/router_test.sh, root only) with the Windows game hosting
#      under Wine and the native one joining from outside.
# Usage: tests/windows/run.sh CROSS_BUILD_FOLDER
set -u
cd "$(dirname "$0")/../.."
root="$PWD"
source scripts/jobs.sh
cross="$(realpath "$1")"
rally_exe="$cross/rally/rally.exe"
pacer_exe="$cross/pacer/pacer.exe"
native_rally="$root/build/default/rally/rally"
native_pacer="$root/build/default/pacer/pacer"
work="$(mktemp -d)"
failures=0
# Each failure also goes, one line, to the file TEST_FAILURES names, when set
# (scripts/test.sh's summary).
fail() {
  echo "FAIL: $*"
  [ -z "${TEST_FAILURES:-}" ] || echo "$*" >>"$TEST_FAILURES"
  failures=$((failures + 1))
}
# A part passed when it added no failure.
part_failures=0
begin_part() { part_failures=$failures; }
pass() { [ $failures -eq $part_failures ] && echo "ok: $*"; begin_part; }
# Without the native programs the comparisons with them cannot run: a failure,
# so that their absence never passes unseen.
for native in "$native_rally" "$native_pacer"; do
  [ -x "$native" ] || fail "$native is not built (cmake --build --preset default --target rally pacer), so nothing is compared with it"
done

source tests/windows/wine_env.sh
source tests/system/xvfb.sh
source tests/system/needs.sh
needs wine=wine wineserver=wine64 tmux=tmux Xvfb=xvfb xdotool=xdotool node=nodejs || exit 1
xvfb=""
trap 'stop_wine; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
start_wine "$root/build/wine" "$work/home" || { echo "FAIL: Wine could not make its prefix ready"; exit 1; }

# 1. GoogleTest under Wine.
begin_part
# A case is run again once if it fails: now and then Wine fails to start a
# program at all (no output, under a second), which says nothing of the case.
if (cd "$cross" && ctest --output-on-failure -j "$(jobs_or 8)" --repeat until-pass:2 >"$work/ctest.txt" 2>&1); then
  pass "$(grep -E 'tests passed' "$work/ctest.txt")"
else
  cat "$work/ctest.txt"
  fail "GoogleTest cases under Wine:$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|.*Exception.*\|Not Run\))$/ \1/p' "$work/ctest.txt" | tr -d '\n')"
fi

# 2. The key scripts of docs/screens/ but the champion's (a test tool, not
# the game, draws that one).
begin_part
for script in tour match; do
  mkdir -p "$work/$script"
  (cd "$work/$script" && HEADLESS_SCRIPT="$root/docs/screens/$script.script" HEADLESS_OUT="$work/$script/out" \
    wine "$rally_exe" >stdout 2>stderr) || fail "$script.script ended with status $?"
  if [ -x "$native_rally" ]; then
    mkdir -p "$work/native-$script"
    (cd "$work/native-$script" && HEADLESS_SCRIPT="$root/docs/screens/$script.script" \
      HEADLESS_OUT="$work/native-$script/out" "$native_rally" >/dev/null 2>&1)
    cmp -s "$work/native-$script/out/events.log" "$work/$script/out/events.log" ||
      fail "$script.script: events.log differs from the native game's"
  fi
done
champion_shots="$(awk '$2 == "shot" { print $3 ".png" }' docs/screens/champion.script)"
for picture in docs/screens/*.png; do
  name="$(basename "$picture")"
  grep -qx "$name" <<<"$champion_shots" && continue
  cmp -s "$picture" "$work/tour/out/$name" || cmp -s "$picture" "$work/match/out/$name" ||
    fail "$name differs from docs/screens or was not made"
done
pass "key scripts of docs/screens"

# 3. pacer.exe with piped answers. Each case: the answers, the delay file
# before (- for none), its mode, the status and delay file wanted after.
pacer_case() {
  local name="$1" answers="$2" before="$3" mode="$4" status="$5" after="$6"
  local folder="$work/pacer-$name"
  mkdir -p "$folder"
  [ "$before" != - ] && printf "$before" >"$folder/delay.txt" && chmod "$mode" "$folder/delay.txt"
  printf "$answers" >"$folder/answers"
  (cd "$folder" && wine "$pacer_exe" <answers >stdout 2>stderr)
  local got=$?
  [ "$got" = "$status" ] || fail "pacer $name: status $got, not $status"
  if [ "$after" = - ]; then
    [ ! -e "$folder/delay.txt" ] || fail "pacer $name: made delay.txt"
  else
    [ "$(od -An -c "$folder/delay.txt")" = "$(printf "$after" | od -An -c)" ] || fail "pacer $name: delay.txt holds $(od -An -c "$folder/delay.txt")"
  fi
  local wanted="answers $([ "$after" != - ] && echo "delay.txt ")stderr stdout"
  [ "$(ls -A "$folder" | tr '\n' ' ')" = "$wanted " ] || fail "pacer $name: left $(ls -A "$folder" | tr '\n' ' ')"
  if grep -q $'\r\r' "$folder/stdout"; then fail "pacer $name: CR CR in its output"; fi
  if [ -x "$native_pacer" ]; then
    local native="$work/native-$name"
    mkdir -p "$native"
    [ "$before" != - ] && printf "$before" >"$native/delay.txt" && chmod "$mode" "$native/delay.txt"
    (cd "$native" && "$native_pacer" <"$folder/answers" >stdout 2>stderr)
    cmp -s "$native/stdout" "$folder/stdout" || fail "pacer $name: output differs from the native pacer's"
  fi
}
pacer_case new '250\n' - 644 0 '250\r\n'
pacer_case replaced '150.5\r\n' '300\r\n' 644 0 '150.5\r\n'
pacer_case too-low '50\n' '300\r\n' 644 0 '300\r\n'
pacer_case too-high '40000\n' '300\r\n' 644 0 '300\r\n'
pacer_case kept '0\n' '300\r\n' 644 0 '300\r\n'
pacer_case read-only '250\n' '300\r\n' 444 1 '300\r\n'
pacer_case escape '2\x1b50\n' '300\r\n' 644 0 '250\r\n'  # the Escape the console run cannot send
grep -q 'Path/File access error' "$work/pacer-read-only/stdout" || fail "pacer read-only: no access error shown"
pass "pacer with piped answers"

# 4. --help: Windows has no launcher; everything but the lines on the start
# folder reads as the native program's, network play's options included.
begin_part
without_start_folder() {
  sed -e '/^Files:/,/^Environment:/{/^Files:/b;/^Environment:/b;/^  /b;d}' "$@"
}
for program in rally pacer; do
  wine "$cross/$program/$program.exe" --help >"$work/$program-help.crlf" || fail "$program --help: status $?"
  tr -d '\r' <"$work/$program-help.crlf" >"$work/$program-help"
  grep -q "holds $program.exe" "$work/$program-help" || fail "$program --help: no start folder"
  [ "$program" = pacer ] || grep -q -- '--forward-port .*ask the home router' "$work/$program-help" ||
    fail "$program --help: no --forward-port"
  if grep -q 'local/share\|XDG_DATA_HOME' "$work/$program-help"; then fail "$program --help: the launcher's folder"; fi
  native="$root/build/default/$program/$program"
  if [ -x "$native" ]; then
    cmp -s <("$native" --help | without_start_folder) <(without_start_folder "$work/$program-help") ||
      fail "$program --help: more than the start folder differs from the native program's"
  fi
done
grep -qE -- '--host \[PORT\] +let a friend join over the network' "$work/rally-help" ||
  fail "rally --help: no network play"
# Network play's options are read as the native game reads them.
status=0
wine "$cross/rally/rally.exe" --join 127.0.0.1:x AAAAAA >/dev/null 2>"$work/rally-join.crlf" || status=$?
[ "$status" = 2 ] && [ "$(tr -d '\r' <"$work/rally-join.crlf")" = "$("$native_rally" --join 127.0.0.1:x AAAAAA 2>&1)" ] ||
  fail "rally --join: a wrong port not refused (status $status, $(cat "$work/rally-join.crlf"))"
pass "help texts"

# 5. Network play between the Windows game and the native one, either hosting:
# the host goes to the two-player match's name prompt (as tests/net does), the
# joiner types the second player's name there, and both shoot the prompt with
# the name typed, then the court after Enter, which stands still until the
# serve. The host's clock starts with it, the joiner's at its welcome, about
# half a second later, which the waits of over a second around each shot
# take in.
begin_part
network_case() {  # the host's kind, the joiner's: windows or native
  local host="$1" joiner="$2" folder="$work/net-$1-hosts"
  local -a host_command=("$native_rally") join_command=("$native_rally")
  [ "$host" = windows ] && host_command=(wine "$rally_exe")
  [ "$joiner" = windows ] && join_command=(wine "$rally_exe")
  mkdir -p "$folder/host" "$folder/join"
  printf '2000\r\n' >"$folder/host/delay.txt"  # the slow ball of tests/net
  printf '12000 text Ada\n10 key Enter\n10 key Space\n3240 key Down\n200 key Enter\n4000 shot prompt\n6000 shot court\n3000 close\n' \
    >"$folder/host.script"
  printf '17600 text Bo\n1500 shot prompt\n1500 key Enter\n3000 shot court\n' >"$folder/join.script"
  (cd "$folder/host" && HEADLESS_SCRIPT="$folder/host.script" HEADLESS_OUT="$folder/host-out" \
    timeout 90 "${host_command[@]}" --host 0 >stdout 2>stderr; echo $? >status) &
  local host_pid=$! port="" code=""
  wait_until 30 grep -q 'join code' "$folder/host/stdout" &&
    read -r port code < <(tr -d '\r' <"$folder/host/stdout" | sed -n 's/^hosting on port \([0-9]*\), join code \([A-Z0-9-]*\)$/\1 \2/p')
  if [ -z "$code" ]; then
    wait $host_pid
    fail "network, $host hosting: no port and join code printed ($(cat "$folder/host/stdout" "$folder/host/stderr"))"
    return
  fi
  (cd "$folder/join" && HEADLESS_SCRIPT="$folder/join.script" HEADLESS_OUT="$folder/join-out" \
    timeout 90 "${join_command[@]}" --join "127.0.0.1:$port" "$code" >stdout 2>stderr; echo $? >status)
  wait $host_pid
  [ "$(cat "$folder/host/status")" = 0 ] || fail "network, $host hosting: the host ended with status $(cat "$folder/host/status")"
  [ "$(cat "$folder/join/status")" = 0 ] && [ "$(tr -d '\r' <"$folder/join/stderr")" = "rally: the host ended the game" ] ||
    fail "network, $host hosting: the $joiner joiner ended with status $(cat "$folder/join/status") ($(cat "$folder/join/stderr"))"
  grep -q ' network Bo$' "$folder/host-out/events.log" 2>/dev/null ||
    fail "network, $host hosting: the joiner's name did not reach the host"
  local shot
  for shot in prompt court; do
    [ -s "$folder/host-out/$shot.png" ] && cmp -s "$folder/host-out/$shot.png" "$folder/join-out/$shot.png" ||
      fail "network, $host hosting: the $joiner joiner's $shot is not the host's"
  done
}
network_case windows native
network_case native windows
pass "network play with the native game"

# 6. A real window.
start_xvfb
# Wine's services were started without a display, and a desktop started so
# refuses windows ("Couldn't create window: Environment variable not found"):
# they are started again, with the display.
stop_wine
timeout 60 wineserver -w 2>/dev/null
DISPLAY="$display" wineserver -p
DISPLAY="$display" wineboot >>"$work/home/wineboot-display.log" 2>&1
mkdir -p "$work/window"
# On a new prefix Wine now and then refuses the very first window of all
# ("Couldn't create window: Environment variable not found") and makes the next
# one: the game is started once more then, as a case of part 1 is run again.
window_up() { DISPLAY="$display" xdotool search --name VantroPong >/dev/null 2>&1 || ! kill -0 $rally_pid 2>/dev/null; }
for attempt in 1 2; do
  (cd "$work/window" && DISPLAY="$display" exec wine "$rally_exe" >stdout 2>stderr) &
  rally_pid=$!
  wait_until 30 window_up
  DISPLAY="$display" xdotool search --name VantroPong >/dev/null 2>&1 && break
  grep -q "Couldn't create window" "$work/window/stderr" || break
  kill -9 $rally_pid 2>/dev/null
  wait $rally_pid 2>/dev/null
  echo "window: Wine refused the first window ($(cat "$work/window/stderr")); once more"
done
if DISPLAY="$display" xdotool search --name VantroPong >/dev/null 2>&1; then
  window="$(DISPLAY="$display" xdotool search --name VantroPong | head -1)"
  DISPLAY="$display" xdotool windowfocus --sync "$window" 2>/dev/null
  DISPLAY="$display" xdotool key F12
  wait_until 10 test -s "$work/window/rally-0001.png" || fail "window: F12 saved no screenshot"
  DISPLAY="$display" xdotool key F12
  wait_until 10 test -s "$work/window/rally-0002.png" || fail "window: a second F12 saved no second screenshot"
  DISPLAY="$display" xdotool key alt+F4
  if wait_until 20 not_running $rally_pid; then
    wait $rally_pid; status=$?
    [ "$status" = 0 ] || fail "window: closing it ended with status $status"
  else
    kill -9 $rally_pid; fail "window: closing it did not end the game"
  fi
  pass "real window"
else
  kill -9 $rally_pid 2>/dev/null; fail "window: no window appeared ($(cat "$work/window/stderr"))"
fi

# 7. The console, through tmux.
mkdir -p "$work/console"
printf '300\r\n' >"$work/console/delay.txt"
console() { tmux -S "$work/tmux.sock" "$@"; }
run_in_console() {
  rm -f "$work/console/status"
  console new-session -d -x 100 -y 30 "cd '$work/console' && wine '$pacer_exe'; echo \$? >'$work/console/status'"
  wait_until 20 sh -c "tmux -S '$work/tmux.sock' capture-pane -p | grep -q 'your Highness'" || fail "console: no question shown"
}
run_in_console
console send-keys 1 Left F5 Up 2 5
wait_until 5 sh -c "tmux -S '$work/tmux.sock' capture-pane -p | grep -q 'Highness?? 125$'" ||
  fail "console: the typed answer shows as $(console capture-pane -p | head -1)"
console send-keys Enter
wait_until 10 test -s "$work/console/status" || fail "console: Enter did not end pacer"
[ "$(cat "$work/console/status" 2>/dev/null)" = 0 ] || fail "console: status $(cat "$work/console/status" 2>/dev/null)"
[ "$(od -An -c "$work/console/delay.txt")" = "$(printf '125\r\n' | od -An -c)" ] || fail "console: delay.txt not 125"
run_in_console
console send-keys 9 C-c
wait_until 10 test -s "$work/console/status" || fail "console: Ctrl+C did not end pacer"
[ "$(cat "$work/console/status" 2>/dev/null)" = 130 ] || fail "console: Ctrl+C gave status $(cat "$work/console/status" 2>/dev/null)"
[ "$(od -An -c "$work/console/delay.txt")" = "$(printf '125\r\n' | od -An -c)" ] || fail "console: Ctrl+C changed delay.txt"
console kill-server 2>/dev/null
pass "console"

# 8. The zip's text files have Windows's line ends, every line of them, and its
# guide is a page of its own with the Windows build's text.
begin_part
zip_file="$(ls "$cross"/VantroPong-*-win64.zip 2>/dev/null | head -1)"
for text in README.txt LICENSE.txt; do
  python3 - "$zip_file" "$text" <<'CHECK' || fail "zip: $text lacks CR LF line ends"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    name = next(n for n in z.namelist() if n.endswith("/" + sys.argv[2]))
    data = z.read(name)
sys.exit(0 if data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") else 1)
CHECK
done
python3 - "$zip_file" <<'CHECK' || fail "zip: guide.html"
import re, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    page = next(n for n in names if n.endswith("/guide.html"))
    folder = page[: -len("guide.html")]
    text = z.read(page).decode("utf-8")
problems = [f"no {what}" for what, found in (("table", "<table>" in text), ("style", "<style>" in text)) if not found]
pictures = re.findall(r'<img src="([^"]+)"', text)
problems += [f"no picture {p}" for p in pictures if folder + p not in names] + ([] if pictures else ["no pictures"])
problems += [f"Linux-only text {w!r}" for w in ("desktop menu", ".local/share", ".config", "XDG_") if w in text]
problems += [f"Markdown left: {w!r}" for w in ("| --- |", "|---|", "```") if w in text]
if "%APPDATA%" not in text: problems.append("no %APPDATA%")
print("\n".join(problems))
sys.exit(1 if problems else 0)
CHECK
pass "zip text files and guide"

# 9. Names outside the ANSI code page: Cyrillic, CJK and an emoji together,
# which no language's code page holds, and which the narrow environment and
# command line of Windows would hold as '?'.
begin_part
odd="$work/Привет 漢字 🏓"
mkdir -p "$odd"
printf '10800 shot intro\n10 close\n' >"$odd/rally.script"
printf '0 shot question\n10 text 250\n10 key Enter\n' >"$odd/pacer.script"
: >"$odd/plain"
mkdir -p "$odd/taken/intro.png"
# odd_case NAME PROGRAM STATUS MESSAGE [VARIABLE=VALUE...] [-- ARGUMENTS...]:
# the program run in a folder of its own; its status, and MESSAGE (unless -)
# on standard error.
odd_case() {
  local name="$1" program="$2" status="$3" message="$4"
  shift 4
  local variables=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do variables+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  local folder="$work/odd-$name"
  mkdir -p "$folder"
  (cd "$folder" && env "${variables[@]}" wine "$cross/$program/$program.exe" "$@" >stdout 2>stderr.crlf)
  local got=$?
  tr -d '\r' <"$folder/stderr.crlf" >"$folder/stderr"
  [ "$got" = "$status" ] || fail "odd names, $name: status $got, not $status ($(cat "$folder/stderr"))"
  [ "$message" = - ] || grep -qxF "$message" "$folder/stderr" ||
    fail "odd names, $name: standard error says $(cat "$folder/stderr"), not $message"
}
odd_case rally rally 0 - HEADLESS_SCRIPT="$odd/rally.script" HEADLESS_OUT="$odd/rally-out" RALLY_PACE_LOG="$odd/pace.log"
cmp -s docs/screens/intro.png "$odd/rally-out/intro.png" || fail "odd names: rally's shot is not the intro's"
if [ -x "$native_rally" ]; then
  (cd "$work" && HEADLESS_SCRIPT="$odd/rally.script" HEADLESS_OUT="$work/native-odd" "$native_rally" >/dev/null 2>&1)
  cmp -s "$work/native-odd/events.log" "$odd/rally-out/events.log" ||
    fail "odd names: rally's events.log differs from the native game's"
fi
[ "$(head -1 "$odd/pace.log" 2>/dev/null)" = "# pacing log: start_ms asked_ms returned_ms" ] ||
  fail "odd names: no pacing log in $odd"
odd_case pacer pacer 0 - HEADLESS_SCRIPT="$odd/pacer.script" HEADLESS_OUT="$odd/pacer-out"
grep -q 'your Highness' "$odd/pacer-out/question.txt" 2>/dev/null || fail "odd names: pacer's shot was not made"
[ "$(od -An -c "$work/odd-pacer/delay.txt" 2>/dev/null)" = "$(printf '250\r\n' | od -An -c)" ] ||
  fail "odd names: pacer stored no 250"
odd_case missing-script rally 2 "HEADLESS_SCRIPT: cannot read \"$odd/none.script\": No such file or directory" \
  HEADLESS_SCRIPT="$odd/none.script" HEADLESS_OUT="$odd/missing-out"
odd_case out-in-a-file rally 2 "HEADLESS_OUT: cannot make \"$odd/plain/out\": Not a directory" \
  HEADLESS_SCRIPT="$odd/rally.script" HEADLESS_OUT="$odd/plain/out"
odd_case shot-taken rally 1 "rally: cannot write $odd/taken\\intro.png: the name is taken by something that is not a regular file" \
  HEADLESS_SCRIPT="$odd/rally.script" HEADLESS_OUT="$odd/taken"
odd_case pace-log-nowhere rally 0 "rally: no pacing log kept (cannot open $odd/none/pace.log: No such file or directory)" \
  HEADLESS_SCRIPT="$odd/rally.script" HEADLESS_OUT="$odd/log-out" RALLY_PACE_LOG="$odd/none/pace.log"
odd_case rally-argument rally 2 "rally: --volume needs a percentage from 0 to 100, not 'Пр漢🏓' (try --help)" \
  -- --volume 'Пр漢🏓'
odd_case pacer-argument pacer 2 "pacer: unknown argument '$odd' (try --help)" -- "$odd"
pass "names outside the ANSI code page"

# 10. libqrencode for Windows, against Debian's own.
begin_part
deps_prefix="$root/build/windows-deps/prefix"
if x86_64-w64-mingw32-gcc-posix -std=c11 -O2 -Wall -Wextra -Wpedantic -I"$deps_prefix/include" \
     tests/windows/qr_check.c "$deps_prefix/lib/libqrencode.a" -static -o "$work/qr_check.exe" 2>"$work/qr-build.txt" &&
   gcc -std=c11 -O2 -Wall -Wextra -Wpedantic tests/windows/qr_check.c -lqrencode -o "$work/qr_check" 2>>"$work/qr-build.txt"; then
  wine "$work/qr_check.exe" | tr -d '\r' >"$work/qr-windows.txt"
  "$work/qr_check" >"$work/qr-native.txt"
  [ -s "$work/qr-native.txt" ] && cmp -s "$work/qr-native.txt" "$work/qr-windows.txt" ||
    fail "libqrencode: the Windows program's code is not Debian's ($(head -1 "$work/qr-windows.txt"))"
else
  fail "libqrencode: the check does not build: $(head -3 "$work/qr-build.txt")"
fi
pass "libqrencode for Windows"

# 11. The browser door of a host under Wine, asked from Linux over loopback;
# then the same host in Wine's console, where the QR code's half blocks are
# written wide (a C runtime stream would show them in the ANSI code page).
begin_part
mkdir -p "$work/web/host"
printf '20000 close\n' >"$work/web/host.script"
(cd "$work/web/host" && HEADLESS_SCRIPT="$work/web/host.script" HEADLESS_OUT="$work/web/out" \
  timeout 60 wine "$rally_exe" --host 0 >stdout 2>stderr; echo $? >status) &
web_host=$!
web_port=""
wait_until 30 grep -q 'join code' "$work/web/host/stdout" &&
  web_port="$(tr -d '\r' <"$work/web/host/stdout" | sed -n 's/^hosting on port \([0-9]*\), .*/\1/p')"
if [ -z "$web_port" ]; then
  fail "browser door: the host printed no port ($(cat "$work/web/host/stdout" "$work/web/host/stderr"))"
else
  grep -q "^in a browser: http://[0-9.]*:$web_port/#" <(tr -d '\r' <"$work/web/host/stdout") ||
    fail "browser door: no browser link printed ($(cat "$work/web/host/stdout"))"
  web_code="$(tr -d '\r' <"$work/web/host/stdout" | sed -n 's/^hosting on port [0-9]*, join code \([A-Z0-9-]*\)$/\1/p')"
  python3 tests/windows/web_check.py "$web_port" platform/page/joiner/index.html platform/page/joiner/packets.js \
    "$web_code" >"$work/web/check.txt" 2>&1 ||
    fail "browser door: $(tr '\n' ';' <"$work/web/check.txt")"
fi
wait $web_host
[ "$(cat "$work/web/host/status")" = 0 ] || fail "browser door: the host ended with status $(cat "$work/web/host/status")"
# A code's drawing is all half and full blocks and spaces, at least 29 + 8
# modules wide, and at least (29 + 8) / 2 lines high; one in the ANSI code
# page would be other letters.
qr_lines() { grep -cE '^[ ▀▄█]{37,}$' "$1"; }
mkdir -p "$work/web/console"
console new-session -d -x 120 -y 60 "cd '$work/web/console' && HEADLESS_SCRIPT='$work/web/host.script' HEADLESS_OUT='$work/web/console-out' wine '$rally_exe' --host 0; echo \$? >'$work/web/console/status'; sleep 60"
wait_until 40 sh -c "tmux -S '$work/tmux.sock' capture-pane -p | grep -q 'in a browser'" &&
  sleep 1 && console capture-pane -p >"$work/web/pane.txt"
[ "$(qr_lines "$work/web/pane.txt" 2>/dev/null)" -ge 18 ] 2>/dev/null ||
  fail "browser door: no whole QR code in Wine's console ($(head -8 "$work/web/pane.txt" 2>/dev/null | tr '\n' '|'))"
wait_until 40 test -s "$work/web/console/status"
console kill-server 2>/dev/null
pass "the browser door and its QR code"

# 12. The home router, last: its Wine server must start in the host's network
# namespace, so the one of the parts above is stopped.
begin_part
stop_wine
timeout 60 wineserver -w 2>/dev/null
# Wine turns no SIGINT into Ctrl+C for a program without a console of its
# own, as the host is here: that ending is left out (a Windows console's
# Ctrl+C ends the host through its handler, as part 7's does pacer).
ROUTER_TEST_ENDINGS="close TERM HUP KILL" tests/system/router_test.sh "$native_rally" wine "$rally_exe" \
  >"$work/router.txt" 2>&1
router_status=$?
if [ $router_status = 77 ]; then
  echo "skipped: home router: $(sed -n 's/^skipped: //p' "$work/router.txt")"
elif [ $router_status != 0 ]; then
  cat "$work/router.txt"
  fail "home router:$(sed -n 's/^FAIL: / /p' "$work/router.txt" | tr '\n' ';')"
fi
pass "--forward-port against a real router"

[ $failures -eq 0 ] && echo "Windows tests under Wine: all passed" || echo "Windows tests under Wine: $failures failed"
exit $((failures > 0))
