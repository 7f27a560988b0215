#!/usr/bin/env bash
# A post of time that was already posted, unchanged, asks first: Escape keeps the
# service from getting it twice, Return ("Post Again") sends it; the command line, which
# cannot answer, is refused. Each post is in the journal with its service and the
# service's answer.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/../keeping/keeping-lib.sh"
trap cleanup_keeping EXIT
make_home
start_service
HARVEST_DOMAIN="localhost:$service_port" \
  EXTRA_KEYS='<key>QVDontShowPostingConfirmation</key><true/>' \
  write_projects_with_posting "Alpha@acme" 100 Beta 500
start_tray
start_velmora

expect_client 0 post
[ "$(posts_received)" = "1" ] || fail "the first post did not reach the service"

# From the command line nobody can be asked: the post is refused with the question.
expect_client 1 post
grep -q 'This time was already posted on' <<<"$err" || fail "the refusal said \"$err\""
[ "$(posts_received)" = "1" ] || fail "the same time reached the service again without asking"

# From the tray menu (Post Time To Harvest, the fourth item) the question is asked.
choose_status_menu_item 4
wait_for_alert
answer_alert Escape
wait_for_windows 0
[ "$(posts_received)" = "1" ] || fail "the declined post reached the service"

click_status_menu_item_at 78
wait_for_alert
answer_alert Return
for _ in $(seq 100); do [ "$(posts_received)" = "2" ] && break; sleep 0.1; done
[ "$(posts_received)" = "2" ] || fail "Post Again sent $(posts_received) posts in all"

run_client export --format json
[ "$(grep -c '"kind": "post"' <<<"$out")" = "2" ] || fail "the journal does not hold both posts: $out"
grep -q '"answerStatus": 201' <<<"$out" || fail "the service's answer is not kept: $out"
grep -q '"service": "Harvest"' <<<"$out" || fail "the service is not kept: $out"
echo "ok: the same time is posted again only when the user says so"
