#!/usr/bin/env bash
# The real program posts to Mite, ActiveCollab, Freckle and Invoice Machine, and hands the
# time to Billings, with the debug log on: one project set up for each, the keys and
# tokens in the session's keyring, the services stood in for by the loopback service and
# Billings' import by a recording command of the test's. `velmora post` must load each
# plug-in, read what it reads first (ActiveCollab's token owner), send the entry where the
# service expects it and report the post as done. The Billings command gets the export
# file as its one argument, the file there while it runs and gone afterwards; a command
# that fails is a refused post, reported as failed. No secret reaches the log, the
# settings file or the command's arguments.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/post-lib.sh"
trap cleanup_post EXIT
make_home

start_loopback_service \
  --answer-body POST /time_entries.xml 201 '<time-entry><id type="integer">5</id></time-entry>' \
  --answer-body GET /api.php 200 '<info><logged_user>http://orbit.example/api.php?path_info=people%2F1%2Fusers%2F42</logged_user></info>' \
  --answer-body POST /api.php 200 '<time_record><id>9</id></time_record>' \
  --answer POST /api/entries.xml 201 \
  --answer-body POST /api/item.new 200 '{"item":{"id":3}}'

# Billings' import: records its arguments and the export file, and fails for a record
# named "Refused".
import="$work/import to billings"
mkdir -p "$work/billings"
cat >"$import" <<EOF
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/billings/arguments"
cp "\$1" "$work/billings/export" || exit 4
! grep -q '<string>Refused</string>' "\$1" || exit 3
EOF
chmod +x "$import"

write_post_settings \
  "<key>QVDontShowPostingConfirmation</key><false/><key>QVLoggingEnabled</key><true/>
  $(entry MiteServiceDomain "$domain")$(entry FreckleServiceDomain "$domain")
  $(entry InvoiceMachineServiceDomain "$domain")$(entry BillingsImportCommand "$import")" \
  "$(project Mite 5400 "$(entry type Mite)$(entry title 'Mite: %@')$(entry address acme)$(entry project 3)$(entry service '')")" \
  "$(project Collab 2700 "$(entry type ActiveCollab)$(entry title 'Collab %@')$(entry address orbit)$(entry domain ".$domain")$(entry project 7)<key>billing</key><integer>1</integer>")" \
  "$(project Freckle 1830 "$(entry type Freckle)$(entry title 'Freckle %@')$(entry user ann@acme.example)$(entry address acme)$(entry project 44)")" \
  "$(project Machine 5400 "$(entry type 'Invoice Machine')$(entry title 'Machine %@')$(entry address acme)$(entry price 80)")" \
  "$(project Billed 3600 "$(entry type Billings)$(entry name 'Site work')$(entry title 'Billed %@')$(entry projectName Acme)")" \
  "$(project Refused 60 "$(entry type Billings)$(entry name Refused)$(entry title 'Billed %@')$(entry projectName Acme)")"

mite_key='Mite-k3y-of-acme'
collab_token='Collab-t0ken-of-orbit'
freckle_token='Freckle-t0ken-of-acme'
machine_token='Machine-t0ken-of-acme'
store_secret QVVLMiteacme acme "$mite_key"
store_secret QVVLorbit orbit "$collab_token"
store_secret QVVLFreckleacme acme "$freckle_token"
store_secret QVVLInvoiceMachineacme acme "$machine_token"

start_tray
start_velmora

post_project Mite
mite=$(recorded_request '^POST /time_entries.xml$')
expect_in "$mite" "Mite's time entry" "x-miteapikey: $mite_key" \
  '<time-entry><minutes>90</minutes><note>Mite: 01:30:00</note><project-id>3</project-id></time-entry>'
! grep -q 'service-id' <<<"$mite" || fail "Mite's entry names a service though None was chosen: $mite"

post_project Collab
owner=$(recorded_request '^GET /api.php\?')
expect_in "$owner" "ActiveCollab's token owner lookup" "path_info=%2Finfo&token=$collab_token"
record=$(recorded_request '^POST /api.php\?')
expect_in "$record" "ActiveCollab's time record" "path_info=%2Fprojects%2F7%2Ftime%2Fadd&token=$collab_token" \
  'content-type: application/x-www-form-urlencoded' 'submitted=submitted' 'time%5Buser_id%5D=42' \
  'time%5Bvalue%5D=0.750000' "time%5Brecord_date%5D=$(date +%Y-%m-%d)" 'time%5Bbody%5D=Collab%2000%3A45%3A00' \
  'time%5Bbillable_status%5D=1'

post_project Freckle
freckle=$(recorded_request '^POST /api/entries.xml$')
expect_in "$freckle" "Freckle's entry" "x-freckletoken: $freckle_token" \
  "<entry><minutes>30</minutes><user>ann@acme.example</user><project-id type=\"integer\">44</project-id><description>Freckle 00:30:30</description><date>$(date +%Y-%m-%d)</date></entry>"
grep -q 'QVFrecklePoster: Posting request with URL' "$log" || fail "Freckle's step-by-step log lines are missing"

post_project Machine
item=$(recorded_request '^POST /api/item.new$')
expect_in "$item" "Invoice Machine's item" \
  "api_token=$machine_token&description=Machine%2001%3A30%3A00&qty=1.50&kind=hour&price=80"

post_project Billed
[ "$(head -n1 "$work/billings/arguments")" = 1 ] ||
  fail "the import command did not get one argument: $(cat "$work/billings/arguments")"
exported=$(sed -n 2p "$work/billings/arguments")
[ -s "$work/billings/export" ] || fail "the export file was not there when the command ran"
[ ! -e "$exported" ] && [ ! -e "$(dirname "$exported")" ] || fail "the export $exported was left behind"
plist_value() { grep -A1 -F "<key>$1</key>" "$work/billings/export" | sed -n '2{s/^[[:space:]]*//;p}'; }
[ "$(plist_value comment)" = '<string>Billed 01:00:00</string>' ] || fail "the export's comment: $(plist_value comment)"
[ "$(plist_value name)" = '<string>Site work</string>' ] || fail "the export's name: $(plist_value name)"
[ "$(plist_value project.name)" = '<string>Acme</string>' ] || fail "the export's project: $(plist_value project.name)"
moment() { date -d "$(plist_value "$1" | sed -E 's|</?date>||g')" +%s; }
[ $(($(moment endDateTime) - $(moment startDateTime))) = 3600 ] ||
  fail "the export does not span the project's hour: $(plist_value startDateTime) to $(plist_value endDateTime)"

expect_refused_post Refused 60
[ ! -e "$(sed -n 2p "$work/billings/arguments")" ] || fail "a failed import left its export behind"

secrets=("$mite_key" "$collab_token" "$freckle_token" "$machine_token")
expect_secrets_kept "${secrets[@]}"
for secret in "${secrets[@]}"; do
  ! grep -qF -- "$secret" "$work/billings/arguments" || fail "a secret is in the import command's arguments"
done
echo "ok: Mite, ActiveCollab, Freckle and Invoice Machine posted from the real program, Billings got its export; a failed import failed the post"
