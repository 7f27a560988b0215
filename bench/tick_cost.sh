#!/usr/bin/env bash
# What one running clock costs: CPU time and wake-ups of the real program over a minute
# with the clock running, on a virtual display with a tray (trayer), the pill redrawn
# every second. Read from /proc: utime+stime (/proc/PID/stat) and the per-thread run
# time (/proc/PID/task/*/schedstat, nanoseconds), voluntary context switches
# (/proc/PID/status for the main thread, /proc/PID/task/*/status for all threads).
#
#   bench/tick_cost.sh path/to/velmora [seconds]      (default 60)
#
# The program inherits the environment, so Qt's switches can be compared, e.g.
#   QT_XCB_NO_MITSHM=1 QT_QPA_UPDATE_IDLE_TIME=0 bench/tick_cost.sh ...
#
# Targets per minute: below 16 ms of CPU and 120 wake-ups. Exit status 1 when a target
# is missed, 2 when the run could not be set up.
set -euo pipefail

velmora=${1:?usage: tick_cost.sh path/to/velmora [seconds]}
seconds=${2:-60}
cpu_target_ms=16
wakeup_target=120

for tool in Xvfb trayer xdotool dbus-daemon import; do
  command -v "$tool" >/dev/null || { echo "tick_cost: $tool is missing" >&2; exit 2; }
done

# A private desktop (scratch home, virtual display, session bus) from the tests' set-up.
if [ -z "${VELMORA_TEST_SESSION:-}" ]; then
  exec "$(dirname "$0")/../tests/with-test-session" --screen 800x200x24 "$0" "$@"
fi
scratch=$VELMORA_TEST_SESSION
export QT_QPA_PLATFORM=xcb

. "$(dirname "$0")/bench-lib.sh"
write_bench_settings

trayer --edge top --align left --widthtype pixel --width 200 --height 26 --SetDockType true \
  >"$scratch/trayer.log" 2>&1 &
pids+=($!)
sleep 1

"$velmora" >"$scratch/velmora.log" 2>&1 &
pid=$!
pids+=($pid)
sleep 3
kill -0 "$pid" 2>/dev/null || { echo "tick_cost: velmora exited" >&2; cat "$scratch/velmora.log" >&2; exit 2; }

pill() { import -window root -crop 200x26+0+0 "$1" 2>/dev/null; }
# Start the clock: the status menu from the pill, then its first item, Start.
xdotool mousemove 30 13 click 1
sleep 0.7
xdotool key Down Return
sleep 1.5
pill "$scratch/a.png"; sleep 1.5; pill "$scratch/b.png"
if cmp -s "$scratch/a.png" "$scratch/b.png"; then
  echo "tick_cost: the pill did not change; is the clock running?" >&2
  cat "$scratch/velmora.log" >&2
  exit 2
fi
xdotool mousemove 700 150 # park the pointer away from the tray
sleep 2

ticks_per_second=$(getconf CLK_TCK)
stat_cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sched_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }
main_switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }
# One line per thread: its id and its voluntary switches so far.
thread_switches() {
  for task in /proc/"$pid"/task/*; do
    awk -v tid="${task##*/}" '/^voluntary_ctxt_switches/ {print tid, $2}' "$task/status" 2>/dev/null || true
  done
}
threads() { ls /proc/"$pid"/task | wc -l; }

t0=$(stat_cpu); n0=$(sched_ns); m0=$(main_switches); thread_switches >"$scratch/before"
sleep "$seconds"
t1=$(stat_cpu); n1=$(sched_ns); m1=$(main_switches); thread_switches >"$scratch/after"
# Threads that came and went in between are not seen; new ones count from zero.
a=$(awk 'NR == FNR {before[$1] = $2; next} {s += $2 - before[$1]} END {print s + 0}' \
  "$scratch/before" "$scratch/after")

per_minute() { awk -v v="$1" -v s="$seconds" 'BEGIN {printf "%.1f", v * 60 / s}'; }
cpu_stat_ms=$(per_minute $(((t1 - t0) * 1000 / ticks_per_second)))
cpu_ms=$(awk -v v=$((n1 - n0)) -v s="$seconds" 'BEGIN {printf "%.2f", v / 1e6 * 60 / s}')
main_wakeups=$(per_minute $((m1 - m0)))
all_wakeups=$(per_minute "$a")
gl=$(grep -cE 'libGLX_mesa|swrast|_dri\.so|xcb-glx-integration|xcb-egl-integration|libEGL_mesa' "/proc/$pid/maps" || true)

echo "velmora tick cost over ${seconds} s, per minute (pid $pid, $(threads) threads):"
echo "  CPU (run time of all threads): ${cpu_ms} ms   [utime+stime: ${cpu_stat_ms} ms, 10 ms steps]"
echo "  wake-ups, main thread:         ${main_wakeups}"
echo "  wake-ups, all threads:         ${all_wakeups}"
echo "  OpenGL/driver mappings:        ${gl}"
echo "  targets: CPU < ${cpu_target_ms} ms, wake-ups < ${wakeup_target}"

status=0
awk -v v="$cpu_ms" -v t="$cpu_target_ms" 'BEGIN {exit !(v < t)}' || { echo "  CPU target missed"; status=1; }
awk -v v="$all_wakeups" -v t="$wakeup_target" 'BEGIN {exit !(v < t)}' || { echo "  wake-up target missed"; status=1; }
exit $status
