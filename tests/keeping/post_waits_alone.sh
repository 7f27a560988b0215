#!/usr/bin/env bash
# While a post waits for a slow service, nothing else changes the clock or the current
# project, and a second post is refused: once a switch made meanwhile had the reset
# after posting zero the other project's unposted time, and two posts sent the same
# entry twice.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/keeping-lib.sh"
trap cleanup_keeping EXIT
make_home
start_service hold
HARVEST_DOMAIN="localhost:$service_port" EXTRA_KEYS='<key>QVResetTimerUponPosting</key><true/>' \
  write_projects_with_posting "Alpha@acme" 100 Beta 500
start_tray
start_velmora

"$velmora" post >"$work/post.out" 2>"$work/post.err" &
post_pid=$!
for _ in $(seq 100); do [ "$(posts_received)" = "1" ] && break; sleep 0.1; done
[ "$(posts_received)" = "1" ] || fail "the post did not reach the service"

# The service holds its answer back: the post is still waiting.
expect_client 1 switch Beta
grep -q 'busy posting the time to Harvest' <<<"$err" || fail "switch during the post said \"$err\""
expect_client 1 post
grep -q 'busy posting the time to Harvest' <<<"$err" || fail "a second post said \"$err\""
for command in start stop toggle; do
  expect_client 1 $command
done
expect_client 0 status # reading is fine
release_service

post_rc=0
wait "$post_pid" || post_rc=$?
[ "$post_rc" = "0" ] || fail "the post ended with $post_rc: $(cat "$work/post.err")"
[ "$(posts_received)" = "1" ] || fail "$(posts_received) entries reached the service"
[ "$(status_field project)" = "Alpha" ] || fail "the current project changed during the post"
[ "$(status_field seconds)" = "0" ] || fail "the posted project was not reset"
[ "$(seconds_of Beta)" = "500" ] || fail "Beta's unposted time changed"

# Once the post is over, everything works again.
expect_client 0 switch Beta
echo "ok: switch, post, start, stop and toggle were refused while the post waited"
