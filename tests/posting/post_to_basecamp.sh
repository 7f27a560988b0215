#!/usr/bin/env bash
# The real program posts through the three Basecamp plug-ins: one project set up for
# each, the account's one API key in the session's keyring, the service stood in for by
# the loopback service. `velmora post` must load each plug-in, fetch what it fills in,
# send its entry or message where the service expects it and report the post as done;
# the key never reaches the log, and a post the service refuses is reported as failed.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/../cli/cli-lib.sh"
stop_service() { [ -n "${service_pid:-}" ] && kill "$service_pid" 2>/dev/null || true; }
trap 'stop_service; cleanup_cli' EXIT
make_home

service_log="$work/service.log"
: >"$service_log"
me='<person><id type="integer">4711</id></person>'
"$service" "$work/service.port" "$service_log" \
  --answer-body GET /projects/22/time_entries/new.xml 200 '<time-entry><person-id nil="true"/><date nil="true"/><hours>0</hours><description nil="true"/><todo-item-id nil="true"/></time-entry>' \
  --answer-body GET /me.xml 200 "$me" \
  --answer POST /projects/22/time_entries.xml 201 \
  --answer-body GET /projects/22/posts/new.xml 200 '<post><title/><body/><category-id>7</category-id></post>' \
  --answer POST /projects/22/posts.xml 201 \
  --answer POST /todo_items/203/time_entries.xml 201 \
  --answer POST /todo_items/204/time_entries.xml 200 &
service_pid=$!
for _ in $(seq 100); do
  [ -s "$work/service.port" ] && break
  sleep 0.1
done
port=$(cat "$work/service.port")
[ -n "$port" ] || fail "the loopback service did not start"

entry() { printf '<key>%s</key><string>%s</string>' "$1" "$2"; }
project() { # NAME SECONDS POST-KEYS
  printf '    <dict>%s<key>time</key><integer>%s</integer><key>post</key><dict>%s<key>DontUseSSL</key><false/></dict></dict>\n' \
    "$(entry name "$1")" "$2" "$3"
}
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
  printf '  <key>Tasks</key>\n  <array>\n'
  project Timeline 5400 "$(entry type 'Basecamp Timeline')$(entry title 'Worked %@')$(entry address orbit)$(entry project 22)"
  project Message 3600 "$(entry type 'Basecamp Message')$(entry title 'Time: %@')$(entry message 'Spent %@')$(entry address orbit)$(entry project 22)"
  project Todo 1800 "$(entry type 'Basecamp Timeline (Todo Items)')$(entry title 'Fixed in %@')$(entry address orbit)$(entry list 200)$(entry todo 203)"
  project Refused 60 "$(entry type 'Basecamp Timeline (Todo Items)')$(entry title 'Fixed in %@')$(entry address orbit)$(entry list 200)$(entry todo 204)"
  printf '  </array>\n  <key>LastTaskIndex</key><integer>0</integer>\n'
  printf '  <key>QVDontShowPostingConfirmation</key><false/>\n'
  printf '  <key>QVLoggingEnabled</key><true/>\n'
  printf '  <key>BasecampServiceDomain</key><string>localhost:%s</string>\n' "$port"
  printf '</dict>\n</plist>\n'
} >"$settings"

key='Basecamp-k3y-0f-orbit'
printf '%s' "$key" | secret-tool store --label="Velmora test" service QVVLBasecamporbit account orbit

start_tray
start_velmora

received() { grep -c "^$1\$" "$service_log" || true; }
for name in Timeline Message Todo; do
  expect_client 0 switch "$name"
  expect_client 0 post
done
[ "$(received 'GET /projects/22/time_entries/new.xml')" = 1 ] || fail "Timeline did not fetch its blank entry"
[ "$(received 'POST /projects/22/time_entries.xml')" = 1 ] || fail "Timeline's entry did not arrive"
[ "$(received 'GET /projects/22/posts/new.xml')" = 1 ] || fail "Message did not fetch its blank message"
[ "$(received 'POST /projects/22/posts.xml')" = 1 ] || fail "the message did not arrive"
[ "$(received 'GET /me.xml')" = 2 ] || fail "Timeline and Todo did not both look up the person"
[ "$(received 'POST /todo_items/203/time_entries.xml')" = 1 ] || fail "Todo's entry did not arrive"

# Basecamp Todo counts only 201 as posted.
expect_client 0 switch Refused
run_client post
[ "$rc" != 0 ] || fail "a post answered with 200 was reported as done"
grep -q 'Could not post the message!' <<<"$out$err" || fail "a refused post said \"$out$err\""
[ "$(status_field seconds)" = 60 ] || fail "a refused post changed the time"

! grep -q "$key" "$log" || fail "the API key reached the log"
! grep -q "$(printf '%s:X' "$key" | base64)" "$log" || fail "the API key reached the log in Base64"
echo "ok: Basecamp Timeline, Message and Todo posted from the real program; a refused post failed"
