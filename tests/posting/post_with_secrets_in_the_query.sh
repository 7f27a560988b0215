#!/usr/bin/env bash
# `velmora post` from the real program, with the debug log on, to services that want the
# password or the API key in the URL's query (Cashboard, Tick, LessAccounting), each a
# loopback double: the entry reaches its service with the secret from the keyring in the
# query, and neither the log nor the settings file shows it.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/post-lib.sh"
trap cleanup_post EXIT

secret='S3cret-in-the-query'
# SERVICE|POSTED PATH|KEYRING ITEM|KEYRING ACCOUNT|SETUP (plist XML)
cases=(
  "Cashboard|/api/log_time|QVVLann@orbit.example|ann@orbit.example|<key>address</key><string>orbit</string><key>user</key><string>ann@orbit.example</string><key>project</key><string>12</string><key>task</key><string>22</string><key>review</key><false/>"
  "Tick|/api/create_entry|QVVLann@orbit.example@orbit.DOMAIN|ann@orbit.example|<key>address</key><string>orbit</string><key>user</key><string>ann@orbit.example</string><key>project</key><string>12</string><key>task</key><string>22</string><key>review</key><false/>"
  "LessAccounting|/invoices/12/line_items.xml|QVVLorbit|orbit|<key>address</key><string>orbit</string><key>project</key><string>12</string><key>pricehour</key><real>62.5</real>"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name path item account keys <<<"$case"
  make_home
  start_loopback_service --answer POST "$path" 200
  write_post_settings \
    "<key>QVDontShowPostingConfirmation</key><true/><key>QVLoggingEnabled</key><true/>
    $(entry "${name}ServiceDomain" "$domain")" \
    "$(project Writing 5400 "$(entry type "$name")$(entry title 'Worked %@')$keys")"
  store_secret "${item/DOMAIN/$domain}" "$account" "$secret"

  start_tray
  start_velmora
  expect_client 0 post
  grep -q "^POST $path?.*$secret" "$service_log" ||
    fail "$name: no entry with the secret in its query reached the service: $(cat "$service_log")"
  stop_velmora_with TERM
  expect_secrets_kept "$secret"
  echo "ok: $name posted with its secret in the query and logged none of it"
  kill "$tray_pid" 2>/dev/null || true
  tray_pid=""
  stop_service
  rm -rf "$work"
done
