#!/usr/bin/env bash
# Posting from the tray's status menu to a service that cannot be reached: the failure
# alert is answered and the program carries on. The menu's own click handling once
# went on in a menu that the alert's event loop had already deleted.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/keeping-lib.sh"
trap cleanup_keeping EXIT
make_home

# Port 9 (discard) on loopback: nothing listens, the connection is refused at once.
HARVEST_DOMAIN="${HARVEST_DOMAIN-localhost:9}" write_projects_with_posting "Writing@acme" 100
# The password as the project sheet keeps it, in the keyring.
printf 'secret' | secret-tool store --label="Velmora test" service "QVVLme@example.org@acme" account me@example.org
start_tray
start_velmora
wait_for_windows 0

for round in 1 2 3; do
  # Post Time To Harvest, the fourth item: chosen with the keys once, then clicked.
  if [ "$round" = 1 ]; then
    choose_status_menu_item 4
  else
    click_status_menu_item_at 78
  fi
  wait_for_alert
  answer_alert Return
  wait_for_windows 0
  # The program answers for some seconds after the alert went.
  for _ in $(seq 10); do
    kill -0 "$pid" 2>/dev/null || fail "Velmora ended after the failure alert (round $round)"
    expect_client 0 status
    sleep 0.3
  done
done
grep -q -i -E 'AddressSanitizer|malloc\(\)|double free|corrupted' "$log" && fail "memory error in the log"
[ "$(status_field seconds)" = "100" ] || fail "the failed posts changed the time"
echo "ok: three posts from the tray menu failed cleanly"
