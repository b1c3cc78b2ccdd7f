#!/usr/bin/env bash
# The game in a real SDL window on a virtual X display (Xvfb), driven with
# xdotool the way a person would drive it:
#   1. type a name, reach the main menu, compare the window with the headless
#      shot of the same keys (the 4:3 area and the sharp scaling), again after
#      the window is resized (the bars beside the picture are black), then
#      Escape and a key: status 0;
#   2. close the window in the middle of a match: it ends at once, status 0;
#   3. no display at all: one line on standard error, status 1 (and a bad
#      display option: status 2); 3b. the display modes on the processor and
#      through the shader on Mesa's OpenGL, with F9 kept from the game;
#   4. the intro's sound at --volume 50, recorded by SDL's disk audio driver and
#      analysed;
#   5. away from the window (the focus moved elsewhere): the title says so, the
#      game stands still and later goes on where it was; with --no-pause it runs
#      on (and, through ALSA without a sound card, says so in one line);
#   6. --mute, then Ctrl+F10: silent until the key, sound after it;
#   7. SIGTERM and SIGINT: status 128 + the signal;
#   8. the window destroyed by another program: status 0, as a close; also
#      with a window manager's state on it, which SDL once took for the window
#      shown again and waited for it to go;
#   9. the connection to the display cut by another program (xkill): status 0,
#      one line of the game's own, the pacing log's buffer written.
#  10. the settings file: what it holds is in force at start, Ctrl+F10 saves
#      the mute beside the file's own volume when --volume was given, a run
#      with --mute that changes nothing leaves the file's bytes as they were,
#      and a broken file is one line on standard error and the defaults.
#  11. the notices: in fullscreen (the display is 5:4, so bars above and under
#      the picture) F12, F9, Ctrl+F10, Ctrl+F9 and Ctrl+F11 each show one in
#      the bars for about 2 s, none reaching the game, the screenshot the
#      game's picture byte for byte and the volume saved; in a 4:3 window,
#      which has no bars, the title says each.
# The fullscreen round trip (F11 twice, no window manager), the size saved
# after a resize and F12's note in the title are part of 1. Each run has a
# settings folder of its own, empty unless keep_settings is set.
# Usage: window_test.sh RALLY WINDOW_PROBE SOUND_PROBE
set -u
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/needs.sh"
needs Xvfb=xvfb xdotool=xdotool xprop=x11-utils || exit 1
icon="$(cd "$(dirname "$0")/../../data/icons" && pwd)/64x64.png"
rally="$1"
probe="$2"
sound_probe="$3"
work="$(mktemp -d)"
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_xvfb
export DISPLAY="$display"
export SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/vantropong/settings.toml"

# Waits for the program with pid $1 to end, at most $2 seconds; sets $status to
# its exit status, or to "timeout" (and kills it).
wait_for_end() {
  local pid=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"; wait "$pid" 2>/dev/null; status=timeout
  else
    wait "$pid"; status=$?
  fi
}

now_ms() { date +%s%3N; }

# Runs the command given until it succeeds, at most $1 seconds.
wait_until() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

window_size_is() { xdotool getwindowgeometry "$1" | grep -q "Geometry: $2\$"; }

# Starts the game with the arguments given; $title is the title to wait for.
start_rally() {
  [ -n "${keep_settings:-}" ] || rm -rf "$XDG_CONFIG_HOME"
  started_ms=$(now_ms)
  "$rally" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  local name="${title:-VantroPong}"
  "$probe" find "$name" 10 >/dev/null || { fail "no window appeared"; cat "$work/err.txt"; return 1; }
  # Look again once the window has settled: it may be made anew while it opens.
  sleep 1
  window=$("$probe" find "$name" 5) || { fail "the window went away"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Through the intro (about 11.2 s), a name, the greeting and the title wipe.
to_main_menu() {
  sleep 11.5
  xdotool type --delay 60 Ada
  xdotool key Return
  sleep 0.3
  xdotool key space
  sleep 2
}

# 1. The main menu, as the headless mode draws it.
cat >"$work/menu.script" <<'KEYS'
11400 shot prompt
1100 text Ada
10 key Enter
300 shot greeting
0 key Space
2000 shot menu
KEYS
(mkdir -p headless && cd headless && HEADLESS_SCRIPT="$work/menu.script" HEADLESS_OUT="$work/headless" "$rally" >/dev/null 2>&1)
[ -f "$work/headless/menu.png" ] || fail "the headless run made no shot"

if start_rally; then
  # Docks match the window to the desktop entry's StartupWMClass by this class.
  xprop -id "$window" WM_CLASS | grep -q '= "vantropong", "vantropong"$' ||
    fail "the window's class is not vantropong: $(xprop -id "$window" WM_CLASS)"
  # The desktop entry's icon, for window managers that take it from the window.
  xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' ||
    fail "the window has no 64 x 64 icon: $(xprop -id "$window" _NET_WM_ICON | head -1)"
  "$probe" icon "$window" "$icon" || fail "the window's icon is not $icon"
  to_main_menu
  "$probe" compare "$window" "$work/headless/menu.png" "$work/window-menu.png" || fail "the window's main menu differs from the headless shot"
  xdotool windowmove "$window" 0 0
  xdotool windowsize --sync "$window" 1000 500 2>/dev/null || xdotool windowsize "$window" 1000 500
  sleep 0.5
  "$probe" compare "$window" "$work/headless/menu.png" "$work/window-resized.png" || fail "the resized window's picture is wrong"
  wait_until 3 grep -q '^window_width = 1000$' "$settings" || fail "the resized window's width was not saved"
  grep -q '^window_height = 500$' "$settings" || fail "the resized window's height was not saved"
  # F12: the title says where the picture went, for a moment.
  xdotool key F12
  "$probe" find "VantroPong (saved rally-0001.png)" 2 >/dev/null || fail "F12: the title does not name the screenshot"
  [ -s "$work/rally-0001.png" ] || fail "F12 saved no rally-0001.png in the current folder"
  sleep 1.5
  "$probe" find VantroPong 2 >/dev/null || fail "F12: the title still names the screenshot after 2 s"
  # Fullscreen without a window manager: the whole picture, letterboxed, then
  # the window as it was.
  xdotool key F11
  wait_until 3 window_size_is "$window" 1280x1024 || fail "F11 did not make the window cover the display"
  # (The window may take its new size before the file, flushed to the disk, is in place.)
  wait_until 3 grep -q '^fullscreen = true$' "$settings" || fail "F11 did not save fullscreen = true"
  wait_until 3 "$probe" compare "$window" "$work/headless/menu.png" "$work/window-fullscreen.png" >/dev/null ||
    fail "the fullscreen picture is not whole and letterboxed"
  xdotool key F11
  wait_until 3 window_size_is "$window" 1000x500 || fail "a second F11 did not give the window back"
  wait_until 3 grep -q '^fullscreen = false$' "$settings" || fail "a second F11 did not save fullscreen = false"
  wait_until 3 "$probe" compare "$window" "$work/headless/menu.png" "$work/window-back.png" >/dev/null ||
    fail "the picture is wrong after fullscreen"
  xdotool key Escape
  sleep 0.5
  xdotool key space
  wait_for_end "$pid" 5
  [ "$status" = 0 ] || fail "Escape and a key ended with status $status, not 0"
  grep -q '^window_width = 1000$' "$settings" || fail "the fullscreen's size was saved as the window's"
fi

# 2. Closing the window in the middle of a match.
if start_rally; then
  to_main_menu
  xdotool key Return      # One Player: the title wipe, then the serve prompt
  sleep 1.5
  xdotool key space       # the point starts
  sleep 0.7
  "$probe" close "$window"
  wait_for_end "$pid" 2
  [ "$status" = 0 ] || fail "closing the window during a match ended with status $status, not 0"
fi

# 3. No display.
env -u DISPLAY "$rally" >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" = 1 ] || fail "without a display the status is $status, not 1"
[ "$(wc -l <"$work/err.txt")" = 1 ] || fail "without a display the message is not one line: $(cat "$work/err.txt")"
echo "without a display: $(cat "$work/err.txt")"
# (A display option's bad value is refused before any window: status 2.)
for arguments in "--scale 0" "--display blurry"; do
  # shellcheck disable=SC2086
  env -u DISPLAY "$rally" $arguments >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ "$status" = 2 ] || fail "$arguments ended with status $status, not 2"
  [ "$(wc -l <"$work/err.txt")" = 1 ] || fail "$arguments is not refused in one line: $(cat "$work/err.txt")"
done

# 3b. The display modes, drawn by the processor and through the shader on
#     Mesa's OpenGL (SDL_RENDER_DRIVER=opengl): started in crt at the name
#     prompt, which shows its scanlines (and, through the shader, its glow),
#     then F9 four times at the greeting, which waits for any key: sharp (still
#     the headless shot), smooth (more blended than sharp), crt and sharp
#     again, none of them reaching the game. The first run starts at --scale 2,
#     the other at --fullscreen.
#     Usage: display_modes WAY SIZE ARGUMENTS..., SIZE the window's at the start.
# The greeting drawn sharp: the headless shot, without scanlines (a crt
# picture of it may pass the comparison alone).
sharp_greeting() {
  "$probe" compare "$window" "$work/headless/greeting.png" "$@" >/dev/null &&
    ! "$probe" scanlines "$window" >/dev/null
}
smoother_than() { [ "$("$probe" blended "$window" "$work/headless/greeting.png")" -gt $((2 * $1)) ]; }
display_modes() {
  local way=$1 size=$2; shift 2
  start_rally --display crt "$@" || return
  window_size_is "$window" "$size" || fail "$way: $* did not make the window $size"
  sleep 10.5
  "$probe" scanlines "$window" "$work/$way-crt.png" || fail "$way: crt shows no scanlines"
  if [ "$way" = shader ]; then
    "$probe" glow "$window" "$work/headless/prompt.png" || fail "$way: crt has no glow (not drawn by the shader?)"
  else
    "$probe" glow "$window" "$work/headless/prompt.png" && fail "$way: crt glows, as only the shader does"
  fi
  xdotool type --delay 60 Ada
  xdotool key Return
  sleep 0.5
  xdotool key F9
  # (F9's notice is in the bars for 2 s.)
  wait_until 5 sharp_greeting "$work/$way-sharp.png" ||
    fail "$way: F9 from crt did not give the sharp picture of the greeting"
  local sharp_blend
  sharp_blend=$("$probe" blended "$window" "$work/headless/greeting.png")
  xdotool key F9
  wait_until 3 smoother_than "$sharp_blend" || fail "$way: smooth is not smoother than sharp"
  echo "$way: blended pixels, sharp ${sharp_blend}‰, smooth $("$probe" blended "$window" "$work/headless/greeting.png")‰"
  xdotool key F9
  wait_until 3 "$probe" scanlines "$window" >/dev/null || fail "$way: F9 from smooth did not give crt"
  xdotool key F9
  wait_until 5 sharp_greeting || fail "$way: after four F9s the greeting is not there, sharp"
  xdotool key space
  wait_until 4 "$probe" compare "$window" "$work/headless/menu.png" >/dev/null ||
    fail "$way: the greeting did not take the next key"
  "$probe" close "$window"
  wait_for_end "$pid" 2
  [ "$status" = 0 ] || { fail "$way: the display modes' run ended with status $status"; head -c 2000 "$work/err.txt"; }
}
display_modes processor 640x480 --scale 2
# Mesa's software driver, unloaded as the program ends, leaves allocations of
# its own behind, which LeakSanitizer can no longer name: not the game's, and
# the processor run above still checks the game's own for leaks.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0" SDL_RENDER_DRIVER=opengl \
  display_modes shader 1280x1024 --fullscreen

# 4. The intro's tones as they reach the speaker, at half the level (-6 dB).
if SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/intro.raw" start_rally --volume 50; then
  sleep 13
  "$probe" close "$window"
  wait_for_end "$pid" 2
  [ "$status" = 0 ] || fail "the sound run ended with status $status"
  "$sound_probe" "$work/intro.raw" 50 || fail "the recorded intro does not sound right"
fi

# 5. Away from the window during the intro: it stands still, and the name
# prompt comes at least as much later as the title said paused.
if start_rally; then
  "$probe" unfocus
  "$probe" find "VantroPong (paused)" 3 >/dev/null || fail "away, the title does not say paused"
  paused_from=$(now_ms)
  # (The picture handed over just before the pause may still be on its way.)
  still=no
  for _ in 1 2 3; do "$probe" still "$window" 1.5 2>/dev/null && { still=yes; break; }; done
  [ "$still" = yes ] || fail "away, the picture still moved"
  paused_ms=$(($(now_ms) - paused_from))
  xdotool windowfocus --sync "$window"
  "$probe" find VantroPong 3 >/dev/null || fail "back, the title still says paused"
  wait_until 25 "$probe" compare "$window" "$work/headless/prompt.png" >/dev/null || fail "the name prompt never came"
  prompt_ms=$(($(now_ms) - started_ms))
  echo "paused for at least $paused_ms ms: the name prompt came $prompt_ms ms after the start"
  [ "$prompt_ms" -ge $((11200 + paused_ms - 100)) ] || fail "the intro ran on while the player was away"
  "$probe" close "$window"
  wait_for_end "$pid" 2
fi
# (Also through ALSA: without a sound card, one line of the game's own.)
if SDL_AUDIODRIVER=alsa start_rally --no-pause; then
  "$probe" unfocus
  "$probe" still "$window" 1 2>/dev/null && fail "with --no-pause the game stood still while away"
  "$probe" find VantroPong 1 >/dev/null || fail "with --no-pause the title changed"
  "$probe" close "$window"
  wait_for_end "$pid" 2
  grep -q '^ALSA lib' "$work/err.txt" && fail "ALSA's own lines on standard error"
  if [ ! -e /dev/snd ] && [ "$(cat "$work/err.txt")" != "no sound device: playing without sound" ]; then
    fail "without a sound card standard error is not the one line: $(cat "$work/err.txt")"
  fi
fi

# 6. Started muted, the first letters' tones go unheard; Ctrl+F10 brings the
# sound back.
if title="VantroPong (muted)" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/muted.raw" start_rally --mute; then
  sleep 2.5
  xdotool key ctrl+F10
  "$probe" find VantroPong 3 >/dev/null || fail "Ctrl+F10 did not unmute (the title)"
  sleep 1.5
  "$probe" close "$window"
  wait_for_end "$pid" 2
  "$sound_probe" quiet-until "$work/muted.raw" 3 || fail "muted, the game sounded, or unmuted, it did not"
fi

# 7. The ending signals end with 128 + the signal, unlike closing the window.
for signal in TERM INT; do
  if start_rally; then
    kill -s "$signal" "$pid"
    wait_for_end "$pid" 5
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "SIG$signal ended with status $status, not $expected"
  fi
done

# 8. Another program destroys the window, while the intro draws and at the
#    still main menu: taken as a close, without an X error.
for moment in intro menu; do
  if start_rally; then
    [ "$moment" = menu ] && to_main_menu
    xdotool windowclose "$window"
    wait_for_end "$pid" 5
    [ "$status" = 0 ] || fail "the window destroyed at the $moment ended with status $status, not 0"
    [ ! -s "$work/err.txt" ] || fail "the window destroyed at the $moment printed: $(cat "$work/err.txt")"
  fi
done

# 8 (also). A window manager keeps its state of the window (_NET_WM_STATE)
# on it. The server deletes that too when the window goes, and SDL, reading the
# deleted state, took the window for shown again and, hiding it at the end,
# waited for an unmap that never came. Whether it waited hung on memory it
# never filled in, about one run in two, so the case is run a few times.
for run in 1 2 3 4 5 6 7 8; do
  start_rally || break
  xprop -id "$window" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_FOCUSED
  xdotool windowclose "$window"
  wait_for_end "$pid" 5
  if [ "$status" != 0 ] || [ -s "$work/err.txt" ]; then
    fail "the window destroyed under a window manager's state (run $run) ended with status $status: $(cat "$work/err.txt")"
    break
  fi
done

# 9. Another program cuts the game's connection to the display (what xkill
#    does): the game's own line rather than Xlib's, status 0, and what it had
#    buffered for its files still written.
if RALLY_PACE_LOG="$work/pace.log" start_rally; then
  xdotool windowkill "$window"
  wait_for_end "$pid" 5
  [ "$status" = 0 ] || fail "the connection cut from outside ended with status $status, not 0"
  [ "$(cat "$work/err.txt")" = "rally: the window was closed from outside" ] ||
    fail "the connection cut from outside printed: $(cat "$work/err.txt")"
  # (Its first line waits in the log's buffer until the end of the run.)
  grep -q '^# pacing log' "$work/pace.log" 2>/dev/null || fail "the connection cut from outside lost the pacing log's buffer"
fi

# 10. The settings file.
# What it holds is in force at start: the volume of the intro's tones (in a
# window, as 4 hears them, since a fullscreen picture drawn by the processor
# can hold up the tones' timing), then fullscreen and no pause while away.
write_settings() { mkdir -p "$(dirname "$settings")" && printf "$@" >"$settings"; }
write_settings 'volume = 50\n'
cp "$settings" "$work/settings-before"
if keep_settings=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/settings.raw" start_rally; then
  sleep 12
  "$probe" close "$window"
  wait_for_end "$pid" 2
  "$sound_probe" "$work/settings.raw" 50 || fail "volume = 50: the intro does not sound at half the level"
  cmp -s "$settings" "$work/settings-before" || fail "a run that changed nothing rewrote the file"
fi
write_settings 'fullscreen = true\npause_when_away = false\n'
cp "$settings" "$work/settings-before"
if keep_settings=1 start_rally; then
  window_size_is "$window" 1280x1024 || fail "fullscreen = true: the window does not cover the display"
  "$probe" unfocus
  "$probe" still "$window" 1 2>/dev/null && fail "pause_when_away = false: the game stood still while away"
  "$probe" find VantroPong 1 >/dev/null || fail "pause_when_away = false: the title changed"
  "$probe" close "$window"
  wait_for_end "$pid" 2
  cmp -s "$settings" "$work/settings-before" || fail "a fullscreen run that changed nothing rewrote the file"
fi
# A mute from the file; Ctrl+F10 saves its change beside the file's volume,
# not the --volume of the run; --screenshots puts F12's picture in a folder it
# makes and the title names it there.
write_settings '# mine\nvolume = 50\nmute = true\n'
if keep_settings=1 title="VantroPong (muted)" start_rally --volume 20 --screenshots "$work/shots/VantroPong"; then
  xdotool key ctrl+F10
  "$probe" find VantroPong 3 >/dev/null || fail "Ctrl+F10 did not unmute a mute from the file"
  wait_until 3 grep -q '^mute = false$' "$settings" || fail "Ctrl+F10 did not save mute = false"
  xdotool key ctrl+F10
  "$probe" find "VantroPong (muted)" 3 >/dev/null || fail "a second Ctrl+F10 did not mute"
  wait_until 3 grep -q '^mute = true$' "$settings" || fail "Ctrl+F10 did not save mute = true"
  grep -q '^volume = 50$' "$settings" || fail "the run's --volume 20 was saved: $(grep volume "$settings")"
  grep -q '# mine' "$settings" && fail "the comment was kept: the file was not written whole"
  xdotool key F12
  "$probe" find "VantroPong (muted) (saved $work/shots/VantroPong/rally-0001.png)" 2 >/dev/null ||
    fail "F12 with --screenshots: the title does not name the picture in its folder"
  [ -s "$work/shots/VantroPong/rally-0001.png" ] || fail "F12 with --screenshots saved nothing in the folder"
  "$probe" close "$window"
  wait_for_end "$pid" 2
fi
# Started with --mute and nothing changed: the file's bytes stay, its window
# size is the window's.
write_settings '# mine\nmute = false\nwindow_width = 800\nwindow_height = 600\n'
cp "$settings" "$work/settings-before"
if keep_settings=1 title="VantroPong (muted)" start_rally --mute; then
  window_size_is "$window" 800x600 || fail "the window did not open at the file's 800 x 600"
  sleep 1
  "$probe" close "$window"
  wait_for_end "$pid" 2
  cmp -s "$settings" "$work/settings-before" || fail "a run with --mute and no change rewrote the file"
fi
# A file that is not TOML: one line naming it and its line, and the defaults.
write_settings 'mute = true\nfullscreen = = true\n'
if keep_settings=1 start_rally; then
  window_size_is "$window" 1280x1024 && fail "a broken file: the window is fullscreen"
  sleep 0.5
  "$probe" close "$window"
  wait_for_end "$pid" 2
  [ "$(wc -l <"$work/err.txt")" = 1 ] || fail "a broken file: not one line on standard error: $(cat "$work/err.txt")"
  grep -q "^rally: $settings:2: .*the file is ignored\$" "$work/err.txt" ||
    fail "a broken file: the line does not name the file and its line: $(cat "$work/err.txt")"
  echo "a broken settings file: $(cat "$work/err.txt")"
fi

# 11. The notices. In fullscreen each key's notice comes in the bars and goes
# again, the main menu untouched under it (the headless shot, the bars black).
# Usage: notice_comes WHAT KEY...
notice_comes() {
  local what=$1; shift
  xdotool key "$@"
  wait_until 2 "$probe" notice "$window" >/dev/null || fail "fullscreen: $what shows no notice in the bars"
  "$probe" compare "$window" "$work/headless/menu.png" "$work/notice-$what.png" >/dev/null || true
  local shown_ms=$(now_ms)
  wait_until 4 "$probe" compare "$window" "$work/headless/menu.png" >/dev/null ||
    fail "fullscreen: $what's notice did not go, or the picture under it is wrong"
  local gone_ms=$(($(now_ms) - shown_ms))
  [ "$gone_ms" -ge 1200 ] || fail "fullscreen: $what's notice lasted only $gone_ms ms"
}
# (In a folder of their own, so that the screenshots are numbered from 0001.)
mkdir -p "$work/notices" && cd "$work/notices" || exit 1
write_settings 'volume = 50\n'
if keep_settings=1 start_rally --fullscreen; then
  to_main_menu
  wait_until 3 "$probe" compare "$window" "$work/headless/menu.png" >/dev/null || fail "fullscreen: no main menu"
  notice_comes F12 F12
  [ -s rally-0001.png ] || fail "fullscreen: F12 saved no rally-0001.png"
  "$probe" same-picture rally-0001.png "$work/headless/menu.png" || fail "fullscreen: the screenshot is not the game's picture"
  # (Three times round to sharp again, which the comparison needs.)
  notice_comes F9 F9 F9 F9
  notice_comes Ctrl+F10 ctrl+F10
  notice_comes Ctrl+F9 ctrl+F9
  wait_until 3 grep -q '^volume = 40$' "$settings" || fail "Ctrl+F9 did not save volume = 40: $(grep volume "$settings")"
  notice_comes Ctrl+F11 ctrl+F11 ctrl+F11
  wait_until 3 grep -q '^volume = 60$' "$settings" || fail "Ctrl+F11 twice did not save volume = 60: $(grep volume "$settings")"
  grep -q '^display = "sharp"$' "$settings" || fail "F9 three times did not save display = sharp"
  grep -q '^mute = true$' "$settings" || fail "Ctrl+F10 did not save mute = true"
  # None of them reached the main menu, which takes any other key.
  "$probe" compare "$window" "$work/headless/menu.png" >/dev/null || fail "fullscreen: a window key reached the game"
  "$probe" close "$window"
  wait_for_end "$pid" 2
  [ "$status" = 0 ] && [ ! -s "$work/err.txt" ] ||
    fail "fullscreen: the notices' run ended with status $status: $(head -c 2000 "$work/err.txt")"
fi
# In a 4:3 window, the title says each; the F12 and mute notes as before.
# Usage: title_says NAME KEY...
title_says() {
  local name=$1; shift
  xdotool key "$@"
  "$probe" find "$name" 2 >/dev/null || fail "a window: $* did not make the title $name"
}
write_settings 'volume = 50\n'
if keep_settings=1 start_rally; then
  "$probe" notice "$window" >/dev/null && fail "a 4:3 window has a notice in bars it does not have"
  title_says "VantroPong (display: smooth)" F9
  title_says "VantroPong (sound on, volume 40%)" ctrl+F9
  title_says "VantroPong (sound on, volume 50%)" ctrl+F11
  title_says "VantroPong (muted)" ctrl+F10
  title_says "VantroPong (muted) (sound muted, volume 60%)" ctrl+F11
  title_says "VantroPong (muted) (saved rally-0002.png)" F12
  "$probe" find "VantroPong (muted)" 3 >/dev/null || fail "a window: the title kept a notice after 2 s"
  "$probe" notice "$window" >/dev/null && fail "a 4:3 window drew a notice over the picture"
  grep -q '^volume = 60$' "$settings" || fail "a window: the volume keys did not save volume = 60"
  "$probe" close "$window"
  wait_for_end "$pid" 2
  [ "$status" = 0 ] && [ ! -s "$work/err.txt" ] ||
    fail "a window: the notices' run ended with status $status: $(head -c 2000 "$work/err.txt")"
fi
cd "$work" || exit 1

if [ "$failures" -gt 0 ]; then
  mkdir -p /tmp/window-test-failure && cp "$work"/*.png /tmp/window-test-failure/ 2>/dev/null
  echo "$failures failed (pictures kept in /tmp/window-test-failure)"
  exit 1
fi
echo "window test passed"
