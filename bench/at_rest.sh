#!/usr/bin/env bash
# Velmora at rest against a bare Qt Widgets tray program (bench_tray_reference: a 60x22
# window docked over XEmbed, a number repainted once a second). Both run on one virtual
# display with trayer, one after the other (see measure()), the clock running in
# Velmora; N runs, each measuring the reference and then Velmora in every case:
#
#   start   milliseconds from the start to the window docked in the tray (the pill)
#   PSS     /proc/PID/smaps_rollup, 5 s after the start; with it RSS and the private pages,
#           which do not depend on how many other processes map the same libraries
#   CPU     run time of all threads (/proc/PID/task/*/schedstat) over S seconds, per minute
#   wakes   voluntary context switches of all threads over those seconds, per second
#
# Cases: "one" (one posting plug-in installed), "all" (every plug-in built), "window" (all
# plug-ins, the timer window shown). With --floor each run also measures the reference
# program woken once a second without drawing anything ("still"): what any Qt program with
# a one-second timer costs here, below which no tick can go. Each program runs from a copy of itself in a folder of
# its own, the plug-ins beside it, as an installed program finds them.
#
#   bench/at_rest.sh [--build DIR] [--runs N] [--seconds S] [--cases "one all window"]
#                    [--velmora-env NAME=VALUE]... [--velmora PROGRAM] [--no-build] [--floor]
#
# Builds what it needs in DIR (default: build) first, so a fresh clone only needs
# scripts/install-deps; --no-build measures what DIR holds (while it is being built, say). --velmora-env sets a variable for Velmora alone (e.g. QT_NO_GLIB=1
# to try Qt's own event dispatcher), the reference keeping Qt's defaults. Prints a table
# of medians with the ratios Velmora/reference and the limits; it is a measurement, not a
# test, and takes about (S + 7) seconds per program, run and case. --velmora measures another
# build of the program (say, a copy kept from before a change) with this build's plug-ins.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$root/build
runs=5
seconds=60
cases="one all window"
velmora_env=()
velmora=""
build_first=yes
floor=no
while [ "$#" -gt 0 ]; do
  case "$1" in
    --build) build=$(realpath -m "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --velmora-env) velmora_env+=("$2"); shift 2 ;;
    --velmora) velmora=$(realpath "$2"); shift 2 ;;
    --no-build) build_first=no; shift ;;
    --floor) floor=yes; shift ;;
    --velmora-env=*) velmora_env+=("${1#--velmora-env=}"); shift ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--seconds S] [--cases LIST] [--velmora-env N=V]... [--velmora PROGRAM] [--no-build] [--floor]" >&2; exit 2 ;;
  esac
done

for tool in Xvfb trayer xdotool dbus-daemon cmake; do
  command -v "$tool" >/dev/null || { echo "at_rest: $tool is missing (scripts/install-deps)" >&2; exit 2; }
done

if [ -z "${VELMORA_TEST_SESSION:-}" ] && [ "$build_first" = yes ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
  fi
  plugins=$(cmake --build "$build" --target help | sed -n 's/^\(velmora_plugin_[a-z]*\):.*/\1/p')
  # shellcheck disable=SC2086 # one word per target
  cmake --build "$build" --target velmora bench_tray_reference bench_dock_watch $plugins
fi
if [ -z "${VELMORA_TEST_SESSION:-}" ]; then
  exec "$root/tests/with-test-session" --screen 800x600x24 "$0" --build "$build" --runs "$runs" \
    --seconds "$seconds" --cases "$cases" --velmora "${velmora:-$build/velmora}" \
    $([ "$floor" = yes ] && echo --floor) \
    "${velmora_env[@]/#/--velmora-env=}"
fi
scratch=$VELMORA_TEST_SESSION
export QT_QPA_PLATFORM=xcb

. "$here/bench-lib.sh"

# A program folder: the binary, and the plug-ins and modules the build put beside it.
stage() {
  local dir=$scratch/$1 which=$2
  mkdir -p "$dir/plugins"
  cp "$velmora" "$dir/velmora"
  [ -d "$build/modules" ] && cp -r "$build/modules" "$dir/"
  if [ "$which" = one ]; then
    cp "$build"/plugins/libvelmoraharvest.so "$dir/plugins/"
  else
    cp "$build"/plugins/*.so "$dir/plugins/"
  fi
  echo "$dir"
}
one_dir=$(stage one one)
all_dir=$(stage all all)
echo "plug-ins: one: $(ls "$one_dir/plugins" | wc -l), all: $(ls "$all_dir/plugins" | wc -l)"


trayer --edge top --align left --widthtype pixel --width 300 --height 26 --SetDockType true \
  >"$scratch/trayer.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xdotool search --classname trayer >/dev/null 2>&1 && break
  sleep 0.1
done

now() { date +%s.%N; }
# Sleeps until $2 seconds after the moment $1 (as `now` gives it).
sleep_until() {
  local d
  d=$(awk -v t="$1" -v after="$2" -v n="$(now)" 'BEGIN {d = t + after - n; printf "%.3f", (d > 0 ? d : 0)}')
  sleep "$d"
}
# PSS, RSS and the private pages (clean and dirty), in KiB.
memory_kib() {
  awk '/^Pss:/ {p = $2} /^Rss:/ {r = $2} /^Private_(Clean|Dirty):/ {v += $2} END {print p, r, v}' \
    "/proc/$1/smaps_rollup"
}
sched_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }
# One line per thread: its id and its voluntary switches so far.
switches() {
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" '/^voluntary_ctxt_switches/ {print tid, $2}' "$task/status" 2>/dev/null || true
  done
}
switch_delta() { awk 'NR == FNR {b[$1] = $2; next} {s += $2 - b[$1]} END {print s + 0}' "$1" "$2"; }
stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}

# One program alone from its start: start to docked, PSS 5 s after the start, then CPU
# and wake-ups over the seconds asked. Alone, because PSS splits the pages of a shared
# library between the processes that map it: side by side, each would be charged half
# of Qt. Appends "NAME MEASURE VALUE" lines to the results.
measure() {
  local name=$1 title=$2 program=$3 pid ms t0 pss rss private c0 c1
  shift 3
  write_bench_settings
  t0=$(now)
  read -r pid ms < <(env "$@" "$build/bench/bench_dock_watch" "$title" 60 "$scratch/$name.log" "$program") ||
    { echo "at_rest: $name did not dock:" >&2; cat "$scratch/$name.log" >&2; exit 2; }
  pids+=("$pid")
  if [ "$title" = Velmora ]; then
    "$program" start >/dev/null
    [ "$name" = window ] && "$program" show >/dev/null
  fi
  sleep_until "$t0" 5
  read -r pss rss private < <(memory_kib "$pid")
  c0=$(sched_ns "$pid"); switches "$pid" >"$scratch/w0"
  sleep "$seconds"
  c1=$(sched_ns "$pid"); switches "$pid" >"$scratch/w1"
  stop "$pid"
  awk -v n="$name" -v s="$seconds" -v ms="$ms" -v pss="$pss" -v rss="$rss" -v private="$private" \
    -v c=$((c1 - c0)) -v w="$(switch_delta "$scratch/w0" "$scratch/w1")" 'BEGIN {
      printf "%s start %s\n%s pss %.2f\n%s rss %.2f\n%s private %.2f\n", n, ms, n, pss / 1024,
        n, rss / 1024, n, private / 1024
      printf "%s cpu %.2f\n%s wakes %.3f\n", n, c / 1e6 * 60 / s, n, w / s }' |
    tee -a "$results" | paste -sd' ' | sed 's/^/  /'
}

results=$scratch/results
: >"$results"
echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
  "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo); load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
# Runs interleave the programs, so that a change of load meets them alike.
for run in $(seq "$runs"); do
  echo "run $run:"
  measure reference Reference "$build/bench/bench_tray_reference"
  [ "$floor" = yes ] && measure still Still "$build/bench/bench_tray_reference" BENCH_TRAY_STILL=1
  for case in $cases; do
    dir=$all_dir
    [ "$case" = one ] && dir=$one_dir
    measure "$case" Velmora "$dir/velmora" "${velmora_env[@]}"
  done
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Medians per case and measure; the limits are Velmora's against the reference's, and
# an absolute one for wake-ups.
echo
printf '%-7s %-16s %10s %10s %7s %9s\n' case measure velmora reference ratio limit
# "still", when measured, is a yardstick rather than a case: no limits apply to it.
for case in $cases $([ "$floor" = yes ] && echo still); do
  for measure in start pss rss private cpu wakes; do
    awk -v c="$case" -v m="$measure" '
      function median(a, n,   i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) {t = a[i]; a[i] = a[j]; a[j] = t}
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }
      $2 == m && $1 == c {v[++nv] = $3}
      $2 == m && $1 == "reference" {r[++nr] = $3}
      END {
        mv = median(v, nv); mr = median(r, nr)
        name["start"] = "start (ms)"; name["pss"] = "PSS (MiB)"; name["cpu"] = "CPU (ms/min)"; name["wakes"] = "wake-ups (/s)"
        name["rss"] = "RSS (MiB)"; name["private"] = "private (MiB)"
        ratio = mr > 0 ? mv / mr : 0
        if (m == "wakes") { limit = "<= 1/s"; ok = mv <= 1 }
        else if (m == "cpu") { limit = "<= 0.4x"; ok = ratio <= 0.4 }
        else if (m == "rss" || m == "private") { limit = "-"; ok = -1 }
        else { limit = "<= 1.2x"; ok = ratio <= 1.2 }
        if (c == "still") { limit = "-"; ok = -1 }
        printf "%-7s %-16s %10.1f %10.1f %6.2fx %9s %s\n", c, name[m], mv, mr, ratio, limit, ok < 0 ? "" : ok ? "met" : "MISSED"
      }' "$results"
  done
done
