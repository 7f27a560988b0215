#!/usr/bin/env bash
# One Velmora per settings file also without a session bus: a second start says so and
# ends, and the first one's time and recovery record stay. Once two could run, and the
# last to quit wrote its library over the other's.
set -euo pipefail
velmora=$1
. "$(dirname "$0")/keeping-lib.sh"
trap cleanup_keeping EXIT
make_home
write_projects Writing 100

start_tray
start_velmora
expect_client 0 start
first=$pid

# No bus for the second: it cannot find the first that way.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus" "$velmora" >>"$log" 2>&1 &
second=$!
for _ in $(seq 100); do
  grep -q "Velmora is already running" "$log" && break
  kill -0 "$second" 2>/dev/null || break
  sleep 0.1
done
grep -q "Velmora is already running" "$log" || fail "the second start did not say that Velmora runs"
# It says so in an alert too; answered, the second one ends with 1.
wait_for_alert
answer_alert Return
second_rc=0
wait "$second" || second_rc=$?
[ "$second_rc" = "1" ] || fail "the second start ended with $second_rc"
kill -0 "$first" 2>/dev/null || fail "the first Velmora is gone"
[ "$(status_field state)" = "running" ] || fail "the first Velmora's clock stopped"
[ -e "$XDG_DATA_HOME/Velmora/recovery.json" ] || fail "the second start removed the recovery record"

# With a bus, a second start brings the first one's timer forward and ends with 0.
expect_client 0 status
"$velmora" >>"$log" 2>&1 || fail "the second start with a bus failed"
wait_for_windows 1
echo "ok: the second start left the first alone"
