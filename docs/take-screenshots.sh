#!/usr/bin/env bash
# The README's screenshots, taken from the real program on a virtual display:
#
#   tests/with-test-session docs/take-screenshots.sh path/to/velmora [output folder]
#
# (default output: docs/screenshots). The pill is shown first in the panel a new user
# gets on Debian (xfce4-panel's stock configuration, whose tray has square icons), then
# in trayer, each time in both sizes. Needs xfce4-panel, trayer, xdotool and ImageMagick.
set -euo pipefail
velmora=$(realpath "${1:?usage: take-screenshots.sh path/to/velmora [output folder]}")
out=$(realpath -m "${2:-$(dirname "$0")/screenshots}")
mkdir -p "$out"
. "$(dirname "$0")/../tests/cli/cli-lib.sh"
panel_pid=""
cleanup_screenshots() {
  [ -n "$panel_pid" ] && kill "$panel_pid" 2>/dev/null || true
  cleanup_cli
}
trap cleanup_screenshots EXIT
make_home
write_projects "Website redesign" 5400 "Client support" 3725 "Internal" 0
"$velmora" defaults write IdleTime 10 >/dev/null

# Small files: a palette of 128 colours is plenty for window chrome.
save() { convert "$1" -strip +dither -colors 128 "PNG8:$out/$2"; echo "$out/$2"; }

# Waits up to 30 s for a command to succeed.
wait_until() {
  for _ in $(seq 300); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "timed out waiting for: $*"
}

# The pill's window in the tray, as "X Y W H" on the screen: the small window of ours
# (the timer window and the menus are larger).
pill_geometry() {
  xwininfo -root -tree | awk '/"Velmora": \("velmora" "Velmora"\)/ {
    split($(NF - 1), size, /[x+]/); split($NF, at, /\+/)
    if (size[1] > 1 && size[1] <= 80 && size[2] <= 40) { print at[2], at[3], size[1], size[2]; exit }
  }'
}
pill_shown() { [ -n "$(pill_geometry)" ]; }

# The stock panel: what "Use default config" gives a new user at the first start.
start_stock_panel() {
  local conf="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
  mkdir -p "$conf"
  cp /etc/xdg/xfce4/panel/default.xml "$conf/xfce4-panel.xml"
  xfce4-panel --disable-wm-check >"$work/panel.log" 2>&1 &
  panel_pid=$!
  # Its tray is up once the StatusNotifier watcher, which the same plug-in runs, answers.
  wait_until gdbus introspect --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher
}

# Both sizes of the pill side by side, each a crop of the panel from a little left of
# the pill to the given right edge (the screen's, or just past the pill when 0).
# Arguments: output file, height, room left of the pill, right edge.
both_sizes() {
  local file=$1 height=$2 before=$3 right=$4 size x y w
  for size in 0 1; do
    "$velmora" defaults write QVTimerSize "$size" >/dev/null
    sleep 1.5 # the running clock's next tick draws it
    read -r x y w _ <<<"$(pill_geometry)"
    local end=$right
    [ "$end" -gt 0 ] || end=$((x + w + before))
    x=$((x - before))
    [ "$x" -ge 0 ] || x=0
    import -window root -crop "$((end - x))x${height}+${x}+0" +repage "$work/size$size.png"
  done
  convert "$work/size0.png" "$work/size1.png" -background '#d9dcdf' -splice 8x0 +append \
    -chop 8x0 "$work/$file"
  save "$work/$file" "$file"
}

start_stock_panel
start_velmora
wait_until pill_shown
"$velmora" switch "Client support"

# The stock panel with the clock running and the status menu open under the pill.
"$velmora" start
sleep 2.5
read -r px py pw ph <<<"$(pill_geometry)"
xdotool mousemove $((px + pw / 2)) $((py + ph / 2)) click 1
sleep 1
# The menu: the largest pop-up (override-redirect) window of ours, as "W H X Y".
menu=""
for w in $(xdotool search --onlyvisible --classname velmora 2>/dev/null); do
  stats=$(xwininfo -stats -id "$w")
  grep -q "Override Redirect State: yes" <<<"$stats" || continue
  menu=$(awk -v best="$menu" '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {split(best, b, " "); if (w * h > b[1] * b[2]) print w, h, x, y; else print best}' <<<"$stats")
done
[ -n "$menu" ] || fail "the status menu did not open"
read -r mw mh mx my <<<"$menu"
left=$((mx - 40 < px - 200 ? mx - 40 : px - 200))
[ "$left" -ge 0 ] || left=0
import -window root -crop "$((1280 - left))x$((my + mh + 6))+${left}+0" +repage "$work/root.png"
# A plain light desktop in the bare corners left and right of the menu.
convert "$work/root.png" -fill '#d9dcdf' -draw "color 2,$((my + mh + 4)) floodfill" \
  -draw "color $((1280 - left - 2)),$((my + mh + 4)) floodfill" "$work/tray.png"
save "$work/tray.png" tray.png
xdotool key Escape
xdotool mousemove 640 400
sleep 0.5

# Both sizes in the stock panel's square slot, the clock running.
both_sizes tray-xfce.png 27 40 1280

# The same program in trayer, which gives the pill its full width.
kill "$panel_pid"
panel_pid=""
start_tray
wait_until pill_shown
both_sizes tray-trayer.png 26 8 0
"$velmora" stop
"$velmora" defaults write QVTimerSize 0 >/dev/null

# Preferences, General pane: from the status menu, three items up from the bottom.
read -r px py pw ph <<<"$(pill_geometry)"
xdotool mousemove $((px + pw / 2)) $((py + ph / 2)) click 1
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
