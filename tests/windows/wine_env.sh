# Sourced by the Windows tests: Wine in a prefix of the project's own, started
# before the first program, and helpers for waiting.

# start_wine PREFIX HOME: the prefix is made on first use (without the Mono and
# Gecko installers). wineboot returns while the programs it started may still
# be filling a new prefix, and a program started then could fail to make its
# window; so its wineserver is waited for, which ends only once they all have
# and the registry is written out. Then the wineserver is started persistent
# and wineboot starts Wine's services in it, so that no test program starts
# them, with its output held open by them, and none waits on a wineserver that
# outlives it. HOME gets an ALSA set-up with a null device, so that Windows'
# sound opens and plays into nothing.
start_wine() {
  export WINEPREFIX="$1" HOME="$2"
  export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
  unset DISPLAY
  mkdir -p "$HOME" "$WINEPREFIX"
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
  wineserver -k 2>/dev/null  # of an earlier run that did not end its own
  wineboot >"$HOME/wineboot.log" 2>&1
  timeout 300 wineserver -w || { echo "wine: the prefix was not ready after 300 s"; return 1; }
  for file in .update-timestamp system.reg user.reg userdef.reg drive_c/windows/system32/kernel32.dll; do
    [ -s "$WINEPREFIX/$file" ] || { echo "wine: the prefix has no $file"; cat "$HOME/wineboot.log"; return 1; }
  done
  wineserver -p
  wineboot >>"$HOME/wineboot.log" 2>&1
}

stop_wine() { wineserver -k 2>/dev/null || true; }

# wait_until SECONDS COMMAND...: polls the command until it succeeds.
wait_until() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

not_running() { ! kill -0 "$1" 2>/dev/null; }
