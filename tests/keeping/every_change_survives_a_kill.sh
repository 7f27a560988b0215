#!/usr/bin/env bash
# Each kind of change of a project's time is on disk when it is done: the program is
# killed (kill -9) right after it, and the next start has it. Once only the current
# project's time survived a crash; every other project fell back to its last save.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/keeping-lib.sh"
trap cleanup_keeping EXIT
make_home
start_service
# The time is reset once it is posted.
HARVEST_DOMAIN="localhost:$service_port" EXTRA_KEYS='<key>QVResetTimerUponPosting</key><true/>' \
  write_projects_with_posting "Alpha@acme" 100 Beta 500
start_tray
start_velmora

# A switch: the project left behind keeps what the clock counted on it.
expect_client 0 start
wait_for_seconds 104
expect_client 0 switch Beta
crash_and_restart
[ "$(status_field project)" = "Beta" ] || fail "the switch to Beta was lost"
alpha=$(seconds_of Alpha)
[ "$alpha" -ge 104 ] || fail "Alpha fell back to $alpha seconds after the switch and a crash"

# A stop.
expect_client 0 start
wait_for_seconds 502
expect_client 0 stop
stopped=$(status_field seconds)
crash_and_restart
[ "$(status_field seconds)" = "$stopped" ] || fail "the stop at $stopped was lost: $(status_field seconds)"

# The time edited by hand: a right click on the pill opens Edit Time, Up changes the
# field that has the focus, Return confirms.
before=$(status_field seconds)
xdotool mousemove --window "$(pill_window)" 10 10 click 3
edit=$(xdotool search --sync --onlyvisible --name '^Edit Time$' | head -n1)
xdotool windowfocus --sync "$edit" key Up key Return
for _ in $(seq 50); do [ "$(status_field seconds)" != "$before" ] && break; sleep 0.1; done
edited=$(status_field seconds)
[ "$edited" != "$before" ] || fail "Edit Time changed nothing"
crash_and_restart
[ "$(status_field seconds)" = "$edited" ] || fail "the edited time $edited was lost: $(status_field seconds)"

# A post that resets the time: the reset survives, and the time is not posted twice.
expect_client 0 switch Alpha
expect_client 0 post
[ "$(posts_received)" = "1" ] || fail "$(posts_received) posts reached the service"
[ "$(status_field seconds)" = "0" ] || fail "the post did not reset the time"
crash_and_restart
[ "$(status_field project)" = "Alpha" ] || fail "the current project was lost"
[ "$(status_field seconds)" = "0" ] || fail "the reset after posting was lost: $(status_field seconds)"
[ "$(seconds_of Beta)" = "$edited" ] || fail "Beta lost its time"
echo "ok: switch, stop, edit and post each survived a kill -9"
