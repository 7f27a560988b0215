#!/usr/bin/env bash
# The README's screenshots, taken from the real program on a virtual display:
#
#   tests/with-test-session docs/take-screenshots.sh path/to/velmora [output folder]
#
# (default output: docs/screenshots). Needs trayer, xdotool and ImageMagick.
set -euo pipefail
velmora=$(realpath "${1:?usage: take-screenshots.sh path/to/velmora [output folder]}")
out=$(realpath -m "${2:-$(dirname "$0")/screenshots}")
mkdir -p "$out"
. "$(dirname "$0")/../tests/cli/cli-lib.sh"
trap cleanup_cli EXIT
make_home
write_projects "Website redesign" 5400 "Client support" 3725 "Internal" 0
"$velmora" defaults write IdleTime 10 >/dev/null

start_tray
start_velmora
"$velmora" switch "Client support"

# Small files: a palette of 128 colours is plenty for window chrome.
save() { convert "$1" -strip -colors 128 "PNG8:$out/$2"; echo "$out/$2"; }

# The tray with the clock running and the status menu open.
"$velmora" start
sleep 2.5
xdotool mousemove 30 13 click 1
sleep 1
# The menu: the pop-up (override-redirect) window of ours that is not the pill.
geometry=""
for w in $(xdotool search --onlyvisible --class velmora 2>/dev/null); do
  stats=$(xwininfo -stats -id "$w")
  grep -q "Override Redirect State: yes" <<<"$stats" || continue
  grep -q -- "-geometry 60x24" <<<"$stats" && continue
  geometry=$(awk '/-geometry/ {print $2}' <<<"$stats")
done
[ -n "$geometry" ] || fail "the status menu did not open"
IFS='x+' read -r mw mh mx my <<<"$geometry"
width=$((mx + mw + 6)) height=$((my + mh + 6))
import -window root -crop "${width}x${height}+0+0" "$work/root.png"
# A plain light desktop in the bare corners left and right of the menu.
convert "$work/root.png" -fill '#d9dcdf' -draw "color 2,$((height - 2)) floodfill" \
  -draw "color $((width - 2)),2 floodfill" "$work/tray.png"
save "$work/tray.png" tray.png
xdotool key Escape
sleep 0.5

# Preferences, General pane: from the status menu, three items up from the bottom.
xdotool mousemove 30 13 click 1
sleep 0.8
xdotool key Up Up Up Return
sleep 1.5
prefs=$(xdotool search --onlyvisible --name 'Preferences$' 2>/dev/null | head -n1 || true)
[ -n "$prefs" ] || fail "the preferences window did not open"
import -window "$prefs" "$work/preferences.png"
save "$work/preferences.png" preferences-general.png
xdotool windowunmap "$prefs" 2>/dev/null || true

# The timer window.
"$velmora" show
sleep 1
timer=$(velmora_windows | head -n1)
import -window "$timer" "$work/timer.png"
save "$work/timer.png" timer-window.png
"$velmora" stop
