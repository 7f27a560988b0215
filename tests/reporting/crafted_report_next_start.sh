#!/usr/bin/env bash
# The real program finds a crafted crash report (a length field holding the largest
# number) when it starts: it keeps running, sets the report aside unread and says so,
# and the start after it is clean.
set -euo pipefail
velmora=$1
. "$(dirname "$0")/../e2e/e2e-lib.sh"
trap cleanup_e2e EXIT
make_home
export XDG_STATE_HOME="$work/home/.local/state"
reports="$XDG_STATE_HOME/Velmora/CrashReports"
mkdir -p "$reports"
chmod 700 "$reports"
printf 'VelmoraCrashReport 1\nname 9223372036854775807\nSIGSEGV\nreason 18\nSegmentation fault\nsignal 11\ntime 1700000000\nframes 0\nmaps\n' \
  >"$reports/crash-1-1.crash"

told() { grep -c "A crash report could not be read" "$log" || true; }

start_velmora
for _ in $(seq 100); do
  [ "$(told)" -ge 1 ] && break
  kill -0 "$pid" 2>/dev/null || fail "velmora ended while it looked at the crash report"
  sleep 0.2
done
[ "$(told)" = 1 ] || fail "the unreadable report was not mentioned"
"$velmora" status >/dev/null || fail "velmora does not answer after reading the report"
[ ! -e "$reports/crash-1-1.crash" ] || fail "the report is still waiting to be offered"
[ -e "$reports/crash-1-1.crash.unreadable" ] || fail "the report was not kept aside"
stop_velmora_with KILL

start_velmora
"$velmora" status >/dev/null || fail "the second start does not answer"
stop_velmora_with TERM
[ "$rc" = 0 ] || fail "the second start did not quit cleanly (exit $rc)"
[ "$(told)" = 1 ] || fail "the second start looked at the report again"
[ -z "$(ls "$reports" | grep -v '\.unreadable$' || true)" ] || fail "new reports: $(ls "$reports")"
echo "ok: the crafted report was set aside and both starts ran"
