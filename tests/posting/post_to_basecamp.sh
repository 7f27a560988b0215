#!/usr/bin/env bash
# The real program posts through the three Basecamp plug-ins: one project set up for
# each, the account's one API key in the session's keyring, the service stood in for by
# the loopback service. `velmora post` must load each plug-in, fetch what it fills in,
# send its entry or message where the service expects it and report the post as done;
# the key never reaches the log, and a post the service refuses is reported as failed.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/post-lib.sh"
trap cleanup_post EXIT
make_home

me='<person><id type="integer">4711</id></person>'
start_loopback_service \
  --answer-body GET /projects/22/time_entries/new.xml 200 '<time-entry><person-id nil="true"/><date nil="true"/><hours>0</hours><description nil="true"/><todo-item-id nil="true"/></time-entry>' \
  --answer-body GET /me.xml 200 "$me" \
  --answer POST /projects/22/time_entries.xml 201 \
  --answer-body GET /projects/22/posts/new.xml 200 '<post><title/><body/><category-id>7</category-id></post>' \
  --answer POST /projects/22/posts.xml 201 \
  --answer POST /todo_items/203/time_entries.xml 201 \
  --answer POST /todo_items/204/time_entries.xml 200

over_https='<key>DontUseSSL</key><false/>'
write_post_settings \
  "<key>QVDontShowPostingConfirmation</key><false/><key>QVLoggingEnabled</key><true/>
  $(entry BasecampServiceDomain "$domain")" \
  "$(project Timeline 5400 "$(entry type 'Basecamp Timeline')$(entry title 'Worked %@')$(entry address orbit)$(entry project 22)$over_https")" \
  "$(project Message 3600 "$(entry type 'Basecamp Message')$(entry title 'Time: %@')$(entry message 'Spent %@')$(entry address orbit)$(entry project 22)$over_https")" \
  "$(project Todo 1800 "$(entry type 'Basecamp Timeline (Todo Items)')$(entry title 'Fixed in %@')$(entry address orbit)$(entry list 200)$(entry todo 203)$over_https")" \
  "$(project Refused 60 "$(entry type 'Basecamp Timeline (Todo Items)')$(entry title 'Fixed in %@')$(entry address orbit)$(entry list 200)$(entry todo 204)$over_https")"

key='Basecamp-k3y-0f-orbit'
store_secret QVVLBasecamporbit orbit "$key"

start_tray
start_velmora

for name in Timeline Message Todo; do
  post_project "$name"
done
[ "$(received 'GET /projects/22/time_entries/new.xml')" = 1 ] || fail "Timeline did not fetch its blank entry"
[ "$(received 'POST /projects/22/time_entries.xml')" = 1 ] || fail "Timeline's entry did not arrive"
[ "$(received 'GET /projects/22/posts/new.xml')" = 1 ] || fail "Message did not fetch its blank message"
[ "$(received 'POST /projects/22/posts.xml')" = 1 ] || fail "the message did not arrive"
[ "$(received 'GET /me.xml')" = 2 ] || fail "Timeline and Todo did not both look up the person"
[ "$(received 'POST /todo_items/203/time_entries.xml')" = 1 ] || fail "Todo's entry did not arrive"

# Basecamp Todo counts only 201 as posted.
expect_refused_post Refused 60

expect_secrets_kept "$key" "$(printf '%s:X' "$key" | base64)"
echo "ok: Basecamp Timeline, Message and Todo posted from the real program; a refused post failed"
