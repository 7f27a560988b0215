#!/usr/bin/env bash
# `velmora post` from the real program, with the debug log on, to services that want the
# password or the API key in the URL's query (Cashboard, Tick, LessAccounting), each a
# loopback double: the entry reaches its service with the secret from the keyring in the
# query, and neither the log nor the settings file shows it.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/../keeping/keeping-lib.sh"
trap cleanup_keeping EXIT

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
  service_log="$work/service.log"
  : >"$service_log"
  "$service" "$work/service.port" "$service_log" --answer POST "$path" 200 &
  service_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/service.port" ] && break
    sleep 0.1
  done
  domain="localhost:$(cat "$work/service.port")"
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
    printf '  <key>Tasks</key>\n  <array>\n'
    printf '    <dict><key>name</key><string>Writing</string><key>time</key><integer>5400</integer>'
    printf '<key>post</key><dict><key>type</key><string>%s</string>' "$name"
    printf '<key>title</key><string>Worked %%@</string>%s</dict></dict>\n' "$keys"
    printf '  </array>\n  <key>LastTaskIndex</key><integer>0</integer>\n'
    printf '  <key>QVDontShowPostingConfirmation</key><true/>\n'
    printf '  <key>QVLoggingEnabled</key><true/>\n'
    printf '  <key>%sServiceDomain</key><string>%s</string>\n' "$name" "$domain"
    printf '</dict>\n</plist>\n'
  } >"$settings"
  printf '%s' "$secret" |
    secret-tool store --label="Velmora test" service "${item/DOMAIN/$domain}" account "$account"

  start_tray
  start_velmora
  expect_client 0 post
  grep -q "^POST $path?.*$secret" "$service_log" ||
    fail "$name: no entry with the secret in its query reached the service: $(cat "$service_log")"
  stop_velmora_with TERM
  [ -s "$log" ] || fail "$name: the debug log wrote nothing"
  ! grep -q "$secret" "$log" || fail "$name: the secret is in the log: $(grep "$secret" "$log")"
  ! grep -q "$secret" "$settings" || fail "$name: the secret is in the settings file"
  echo "ok: $name posted with its secret in the query and logged none of it"
  kill "$tray_pid" 2>/dev/null || true
  tray_pid=""
  stop_service
  rm -rf "$work"
done
