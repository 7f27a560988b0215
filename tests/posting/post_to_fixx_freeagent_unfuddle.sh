#!/usr/bin/env bash
# The real program posts to fixx, FreeAgent and Unfuddle: one project set up for each,
# the passwords in the session's keyring, the services stood in for by the loopback
# service. `velmora post` must load each plug-in, send its entry where the service
# expects it and report the post as done; a refused post is reported as failed.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/../cli/cli-lib.sh"
stop_service() { [ -n "${service_pid:-}" ] && kill "$service_pid" 2>/dev/null || true; }
trap 'stop_service; cleanup_cli' EXIT
make_home

service_log="$work/service.log"
: >"$service_log"
"$service" "$work/service.port" "$service_log" \
  --answer-body POST /api/issues/72/timelogs 200 '<timelog><id>9</id></timelog>' \
  --answer-body GET /company/users/ 200 '<users><user><id>6</id><email>ann@example.com</email></user></users>' \
  --answer POST /timeslips 201 \
  --answer POST /api/v1/projects/2/tickets/15/time_entries 201 \
  --answer POST /api/v1/projects/2/tickets/16/time_entries 422 &
service_pid=$!
for _ in $(seq 100); do
  [ -s "$work/service.port" ] && break
  sleep 0.1
done
port=$(cat "$work/service.port")
[ -n "$port" ] || fail "the loopback service did not start"

entry() { printf '<key>%s</key><string>%s</string>' "$1" "$2"; }
project() { # NAME SECONDS POST-KEYS
  printf '    <dict>%s<key>time</key><integer>%s</integer><key>post</key><dict>%s</dict></dict>\n' \
    "$(entry name "$1")" "$2" "$3"
}
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
  printf '  <key>Tasks</key>\n  <array>\n'
  project Tracker 5400 "$(entry type fixx)$(entry title 'Worked %@')$(entry address "localhost:$port")$(entry user ann)$(entry project 2)$(entry issue 72)"
  project Books 3600 "$(entry type FreeAgent)$(entry title 'Work: %@ h')$(entry address acme)$(entry user ann@example.com)$(entry project 2)$(entry task 20)<key>review</key><false/>"
  project Tickets 1800 "$(entry type Unfuddle)$(entry name Orbit)$(entry title 'Worked %@')$(entry address orbit)$(entry user ann)$(entry project 2)$(entry task 15)<key>review</key><false/>"
  project Refused 60 "$(entry type Unfuddle)$(entry name Orbit)$(entry title 'Worked %@')$(entry address orbit)$(entry user ann)$(entry project 2)$(entry task 16)<key>review</key><false/>"
  printf '  </array>\n  <key>LastTaskIndex</key><integer>0</integer>\n'
  printf '  <key>QVDontShowPostingConfirmation</key><false/>\n'
  printf '  <key>FreeAgentServiceDomain</key><string>localhost:%s</string>\n' "$port"
  printf '  <key>UnfuddleServiceDomain</key><string>localhost:%s</string>\n' "$port"
  printf '</dict>\n</plist>\n'
} >"$settings"

store_password() { printf '%s' "$3" | secret-tool store --label="Velmora test" service "$1" account "$2"; }
store_password QVVLFixxann ann tracker-pw
store_password QVVLFreeAgentann@example.com ann@example.com acme-pw
store_password "QVVLann@orbit.localhost:$port" ann orbit-pw

start_tray
start_velmora

received() { grep -c "^$1\$" "$service_log" || true; }
for name in Tracker Books Tickets; do
  expect_client 0 switch "$name"
  expect_client 0 post
done
[ "$(received 'POST /api/issues/72/timelogs')" = 1 ] || fail "fixx's time log did not arrive"
[ "$(received 'GET /company/users/')" = 1 ] || fail "FreeAgent did not look up the user"
[ "$(received 'POST /timeslips')" = 1 ] || fail "FreeAgent's timeslip did not arrive"
[ "$(received 'POST /api/v1/projects/2/tickets/15/time_entries')" = 1 ] ||
  fail "Unfuddle's time entry did not arrive"

expect_client 0 switch Refused
run_client post
[ "$rc" != 0 ] || fail "a refused post was reported as done"
grep -q 'Could not post the message!' <<<"$out$err" || fail "a refused post said \"$out$err\""
[ "$(status_field seconds)" = 60 ] || fail "a refused post changed the time"
echo "ok: fixx, FreeAgent and Unfuddle posted from the real program; a refused post failed"
