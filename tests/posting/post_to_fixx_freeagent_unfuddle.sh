#!/usr/bin/env bash
# The real program posts to fixx, FreeAgent and Unfuddle: one project set up for each,
# the passwords in the session's keyring, the services stood in for by the loopback
# service. `velmora post` must load each plug-in, send its entry where the service
# expects it and report the post as done, with none of the passwords in the debug log;
# a refused post is reported as failed.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/post-lib.sh"
trap cleanup_post EXIT
make_home

start_loopback_service \
  --answer-body POST /api/issues/72/timelogs 200 '<timelog><id>9</id></timelog>' \
  --answer-body GET /company/users/ 200 '<users><user><id>6</id><email>ann@example.com</email></user></users>' \
  --answer POST /timeslips 201 \
  --answer POST /api/v1/projects/2/tickets/15/time_entries 201 \
  --answer POST /api/v1/projects/2/tickets/16/time_entries 422

write_post_settings \
  "<key>QVDontShowPostingConfirmation</key><false/><key>QVLoggingEnabled</key><true/>
  $(entry FreeAgentServiceDomain "$domain")$(entry UnfuddleServiceDomain "$domain")" \
  "$(project Tracker 5400 "$(entry type fixx)$(entry title 'Worked %@')$(entry address "$domain")$(entry user ann)$(entry project 2)$(entry issue 72)")" \
  "$(project Books 3600 "$(entry type FreeAgent)$(entry title 'Work: %@ h')$(entry address acme)$(entry user ann@example.com)$(entry project 2)$(entry task 20)<key>review</key><false/>")" \
  "$(project Tickets 1800 "$(entry type Unfuddle)$(entry name Orbit)$(entry title 'Worked %@')$(entry address orbit)$(entry user ann)$(entry project 2)$(entry task 15)<key>review</key><false/>")" \
  "$(project Refused 60 "$(entry type Unfuddle)$(entry name Orbit)$(entry title 'Worked %@')$(entry address orbit)$(entry user ann)$(entry project 2)$(entry task 16)<key>review</key><false/>")"

store_secret QVVLFixxann ann tracker-pw
store_secret QVVLFreeAgentann@example.com ann@example.com acme-pw
store_secret "QVVLann@orbit.$domain" ann orbit-pw

start_tray
start_velmora

for name in Tracker Books Tickets; do
  post_project "$name"
done
[ "$(received 'POST /api/issues/72/timelogs')" = 1 ] || fail "fixx's time log did not arrive"
[ "$(received 'GET /company/users/')" = 1 ] || fail "FreeAgent did not look up the user"
[ "$(received 'POST /timeslips')" = 1 ] || fail "FreeAgent's timeslip did not arrive"
[ "$(received 'POST /api/v1/projects/2/tickets/15/time_entries')" = 1 ] ||
  fail "Unfuddle's time entry did not arrive"

expect_refused_post Refused 60
expect_secrets_kept tracker-pw acme-pw orbit-pw
echo "ok: fixx, FreeAgent and Unfuddle posted from the real program; a refused post failed"
