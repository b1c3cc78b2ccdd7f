# Sourced by the play and package tests: a headless run to the main menu, and
# whether a shot of it shows a given delay on the information panel.

# write_menu_script FILE: the keys through the intro and greeting to the main
# menu, and a shot of it named "menu".
write_menu_script() { printf '12500 text Ada\n10 key Enter\n300 key Space\n2000 shot menu\n' >"$1"; }

# delay_file_holds FILE NUMBER: FILE is the delay file of NUMBER, CR LF and all.
delay_file_holds() { [ "$(od -An -tu1 "$1" 2>/dev/null)" = "$(printf '%s\r\n' "$2" | od -An -tu1)" ]; }

# menu_shows_delay SHOT RALLY DELAY SCRATCH: SHOT is the menu that RALLY draws
# in a folder whose delay.txt holds DELAY, and that menu differs from the one
# drawn without the file, so that the comparison tells something. Says what
# is wrong otherwise.
menu_shows_delay() {
  local shot=$1 rally=$2 delay=$3 scratch=$4 folder
  write_menu_script "$scratch/menu.script"
  for folder in "$delay" none; do
    mkdir -p "$scratch/$folder"
    [ "$folder" = none ] || printf '%s\r\n' "$delay" >"$scratch/$folder/delay.txt"
    (cd "$scratch/$folder" && HEADLESS_SCRIPT="$scratch/menu.script" HEADLESS_OUT="$scratch/$folder/out" "$rally" >/dev/null 2>&1)
  done
  if cmp -s "$scratch/$delay/out/menu.png" "$scratch/none/out/menu.png"; then
    echo "the menu shot does not depend on the delay, so it proves nothing"; return 1
  fi
  cmp -s "$shot" "$scratch/$delay/out/menu.png" || { echo "the menu does not show the delay $delay"; return 1; }
}
