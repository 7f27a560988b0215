# Sourced by the screenshot script and the tick-cost benchmark: a scratch home with the
# XDG folders, a virtual X display and a session bus of its own, all removed again when
# the sourcing script exits. Set `screen` (e.g. 1024x700x24) before sourcing. Processes
# the script starts afterwards go into `pids` to be stopped at the end, last first.
scratch=$(mktemp -d /tmp/velmora-session.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_CONFIG_HOME/Velmora" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 "${screen:-1024x768x24}" -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$scratch/display")"

dbus-daemon --session --nofork --nopidfile --print-address=1 >"$scratch/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$scratch/bus")
