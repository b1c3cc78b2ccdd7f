# Sourced by the scripts that need a virtual X display of their own.
# start_xvfb starts Xvfb on a display number the server picks itself (so two
# scripts running at once never take the same one), waits until it accepts
# connections, and sets $xvfb (its pid, for the caller's trap) and $display.
start_xvfb() {
  local number_file
  number_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ "$(wc -l <"$number_file")" -ge 1 ] && break; sleep 0.1; done
  display=":$(head -1 "$number_file")"
  rm -f "$number_file"
  [ "$display" != ":" ] || { echo "Xvfb did not start" >&2; return 1; }
}
