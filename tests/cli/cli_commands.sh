#!/usr/bin/env bash
# The velmora client against the real program: each command's effect and output, the
# answers when Velmora is not running, and a second start that only brings the first
# one's timer forward.
set -euo pipefail
velmora=$1
. "$(dirname "$0")/cli-lib.sh"
trap cleanup_cli EXIT
make_home

write_projects Writing 100 Reading 7 "Client Work" 3600

# Help and version work with no Velmora and no bus; usage errors say so and end with 2.
expect_client 0 --help
grep -q "status \[--format FORMAT\]" <<<"$out" || fail "--help does not describe status"
grep -q "defaults write KEY VALUE" <<<"$out" || fail "--help does not describe defaults"
expect_client 0 --version
[[ "$out" =~ ^velmora\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed \"$out\""
expect_client 2 frobnicate
grep -q 'unknown command "frobnicate"' <<<"$err" || fail "no word on the unknown command"
expect_client 2 switch
expect_client 2 status --format
expect_client 2 start now

# Not running: every command that needs the program ends with 3 and says why.
for command in status start stop toggle projects post show "switch Reading"; do
  # shellcheck disable=SC2086
  expect_client 3 $command
  [ "$err" = "Velmora is not running." ] || fail "velmora $command said \"$err\""
  [ -z "$out" ] || fail "velmora $command printed \"$out\" while not running"
done

start_tray
start_velmora
wait_for_windows 0 # with a tray, the timer window stays hidden at launch

expect_client 0 status
[ "$out" = "Writing 00:01:40 stopped" ] || fail "status printed \"$out\""
expect_client 0 status --format '{project}|{seconds}|{time}|{state}'
[ "$out" = "Writing|100|00:01:40|stopped" ] || fail "status --format printed \"$out\""
expect_client 0 projects
[ "$out" = "$(printf 'Writing\nReading\nClient Work')" ] || fail "projects printed \"$out\""

# switch: a name with a space; an unknown name changes nothing.
expect_client 0 switch "Client Work"
[ "$(status_field project)" = "Client Work" ] || fail "switch did not change the project"
[ "$(status_field seconds)" = "3600" ] || fail "switch did not bring the project's time"
expect_client 1 switch Nowhere
grep -q 'There is no project named "Nowhere"' <<<"$err" || fail "switch Nowhere said \"$err\""
[ "$(status_field project)" = "Client Work" ] || fail "a failed switch changed the project"

# start and stop, each twice: the second is a no-op that still succeeds.
expect_client 0 start
expect_client 0 start
[ "$(status_field state)" = "running" ] || fail "start did not start the clock"
sleep 2.2
expect_client 0 stop
expect_client 0 stop
[ "$(status_field state)" = "stopped" ] || fail "stop did not stop the clock"
counted=$(status_field seconds)
[ "$counted" -ge 3602 ] || fail "the clock did not count: $counted"
# Stop stored the time in the project: it comes back after switching away and back.
expect_client 0 switch Reading
[ "$(status_field seconds)" = "7" ] || fail "Reading lost its time"
expect_client 0 switch "Client Work"
[ "$(status_field seconds)" = "$counted" ] || fail "stop did not store the time in the project"

expect_client 0 toggle
[ "$(status_field state)" = "running" ] || fail "toggle did not start the clock"
expect_client 0 toggle
[ "$(status_field state)" = "stopped" ] || fail "toggle did not stop the clock"

expect_client 0 show
[ -z "$out$err" ] || fail "show printed \"$out$err\""
wait_for_windows 1

# post without a posting setup: nothing to post to, so nothing changes; the command says
# so at once.
expect_client 0 start
expect_client 1 post
grep -q 'has no posting set up' <<<"$err" || fail "post without a setup said \"$err\""
[ "$(status_field state)" = "running" ] || fail "a refused post stopped the clock"
expect_client 0 stop
wait_for_windows 1

# A second start: no second instance, the first one's timer comes forward.
counted=$(status_field seconds)
stop_velmora_with TERM
[ "$rc" = "0" ] || fail "Velmora did not quit on SIGTERM ($rc)"
expect_client 3 status
start_velmora
first=$pid
wait_for_windows 0
"$velmora" >>"$log" 2>&1 &
second=$!
second_rc=0
timeout 20 tail --pid="$second" -f /dev/null || fail "the second start did not end"
wait "$second" || second_rc=$?
[ "$second_rc" = "0" ] || fail "the second start ended with $second_rc"
wait_for_windows 1
kill -0 "$first" 2>/dev/null || fail "the first Velmora is gone"
expect_client 0 status
expected=$(printf 'Client Work %02d:%02d:%02d stopped' $((counted / 3600)) $((counted / 60 % 60)) $((counted % 60)))
[ "$out" = "$expected" ] || fail "status after the second start: \"$out\", not \"$expected\""
running=$(pgrep -P $$ -x velmora | wc -l)
[ "$running" = "1" ] || fail "$running velmora processes run in this session"

# Without any project, start has nothing to count on: the command says why and ends at
# once, whether or not anyone answers the alert the program shows.
stop_velmora_with TERM
write_projects
start_velmora
wait_for_windows 0
run_client start
[ "$rc" = "1" ] || fail "start without a project ended with $rc"
grep -q "No project is selected." <<<"$err" || fail "start without a project said \"$err\""
[ "$(status_field state)" = "stopped" ] || fail "the clock runs without a project"
wait_for_windows 1 # the alert, on screen after the command has ended
answer_alert Return
echo "ok: every command acted and answered; the second start brought the first forward"
