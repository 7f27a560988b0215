#!/usr/bin/env bash
# Screenshots of the timer window, its context menu, the Edit Time and Round Time
# dialogs, the preferences (both panes, the project sheet, the remove and reset
# questions) and the idle dialog, taken from the real program on a virtual display.
#
#   tests/timer/take-screenshots.sh path/to/velmora [output folder]   (default ./screenshots)
#
# With trayer installed a second run shows the pill in a tray as well. DARK=1 takes them
# on a dark desktop palette (through qt6ct, when it is installed); DESKTOP=XFCE orders
# dialog buttons as Xfce does.
set -euo pipefail

velmora=${1:?usage: take-screenshots.sh path/to/velmora [output folder]}
out=$(realpath -m "${2:-screenshots}")
mkdir -p "$out"

screen=1024x700x24
# shellcheck source=virtual-session.sh
. "$(dirname "$0")/virtual-session.sh"
export QT_XCB_GL_INTEGRATION=none
[ -n "${DESKTOP:-}" ] && export XDG_CURRENT_DESKTOP="$DESKTOP"
if [ -n "${DARK:-}" ] && [ -f /usr/share/qt6ct/colors/darker.conf ]; then
  mkdir -p "$XDG_CONFIG_HOME/qt6ct"
  printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
    >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
  export QT_QPA_PLATFORMTHEME=qt6ct
fi

# Three projects, the second current with 1:02:05 on it; an idle limit of 3 seconds.
cat >"$XDG_CONFIG_HOME/Velmora/Velmora.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>Tasks</key>
  <array>
    <dict><key>name</key><string>Website redesign</string><key>time</key><integer>5400</integer></dict>
    <dict><key>name</key><string>Client &amp; Co: support</string><key>time</key><integer>3725</integer></dict>
    <dict><key>name</key><string>Internal</string><key>time</key><integer>0</integer></dict>
  </array>
  <key>LastTaskIndex</key><integer>1</integer>
  <key>IdleTime</key><real>0.05</real>
</dict>
</plist>
PLIST

# A plain light desktop behind the windows, as most desktops have.
command -v xsetroot >/dev/null && xsetroot -solid '#d9dcdf' || true

shot() {
  [ -n "$1" ] || { echo "no window for $2" >&2; return 1; }
  import -window "$1" "$out/$2"
  echo "$out/$2"
}
window_named() {
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "no window named $1" >&2
  return 1
}

"$velmora" >"$scratch/velmora.log" 2>&1 &
pids+=($!)
timer=$(window_named '^Velmora$')
sleep 0.8
shot "$timer" timer-window.png

# The context menu (the dock menu of other desktops).
xdotool mousemove --window "$timer" 200 120 click 3
sleep 0.6
shot root timer-context-menu.png
xdotool key Escape
sleep 0.3

# Edit Time and Round Time, from the context menu's items.
open_from_menu() {
  xdotool mousemove --window "$timer" 200 120 click 3
  sleep 0.5
  xdotool key $1 Return
  sleep 0.8
}
open_from_menu "Down Down Down Down Down"   # Edit Time...
edit=$(window_named '^Edit Time$')
shot "$edit" edit-time.png
xdotool key Escape
sleep 0.4
open_from_menu "Down Down Down Down"        # Round Time...
round=$(window_named '^Round Time$')
shot "$round" round-time.png
xdotool key Escape
sleep 0.4

# The preferences, opened with the key the status menu shows.
xdotool windowfocus --sync "$timer" key ctrl+comma
prefs=$(window_named '^Velmora Preferences$')
sleep 0.8
shot "$prefs" preferences-general.png
xdotool mousemove --window "$prefs" 110 35 click 1 # the Projects item of the toolbar
sleep 0.8
shot "$prefs" preferences-projects.png
eval "$(xdotool getwindowgeometry --shell "$prefs")"
xdotool mousemove --window "$prefs" 58 $((HEIGHT - 28)) click 1 # Add Project...
sheet=$(window_named '^Project$')
sleep 0.6
xdotool windowfocus --sync "$sheet" key ctrl+a BackSpace
sleep 0.4
shot "$sheet" project-sheet-no-name.png
xdotool windowfocus --sync "$sheet" key Escape
sleep 0.4
xdotool mousemove --window "$prefs" 120 104 click 1 # the first project
sleep 0.3
xdotool key Delete # asks first
sleep 0.8
shot root remove-question.png
xdotool key Escape
sleep 0.3
xdotool mousemove --window "$timer" 200 120 click 3
sleep 0.5
xdotool key Down Down Return # Reset Timer...
sleep 0.8
shot root reset-question.png
xdotool key Escape
sleep 0.3

# The clock running, then away for longer than the limit, then back.
xdotool mousemove --window "$timer" 34 50 click 1
sleep 1.2
shot "$timer" timer-window-running.png
sleep 5
xdotool mousemove 500 500
sleep 2
dialog=$(xdotool search --onlyvisible --name '^Velmora$' | grep -v "^$timer$" | tail -n1)
[ -n "$dialog" ] && shot "$dialog" idle-dialog.png || echo "the idle dialog did not open" >&2
shot root desktop.png

# With a tray: the pill in it, and the status menu it opens.
if command -v trayer >/dev/null; then
  kill "${pids[-1]}" 2>/dev/null || true
  sleep 1
  trayer --edge top --align left --widthtype pixel --width 200 --height 26 --SetDockType true \
    >"$scratch/trayer.log" 2>&1 &
  pids+=($!)
  sleep 1
  "$velmora" >>"$scratch/velmora.log" 2>&1 &
  pids+=($!)
  sleep 3
  import -window root -crop 200x26+0+0 "$out/tray.png" && echo "$out/tray.png"
  xdotool mousemove 30 13 click 1
  sleep 0.8
  import -window root -crop 360x420+0+0 "$out/status-menu.png" && echo "$out/status-menu.png"
  xdotool key Escape
fi
echo "screenshots in $out"
