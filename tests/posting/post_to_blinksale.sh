#!/usr/bin/env bash
# The real program posts to Blinksale, with the debug log on: a project set up for it,
# the password in the session's keyring, the service stood in for by the loopback
# service. `velmora post` fetches the whole invoice through the system's curl program,
# whose argument list and environment never carry the password (read from /proc while
# the service holds its answer back), appends a line and sends the invoice back with PUT;
# what the post does not know of goes back unchanged. An invoice the service refuses
# (422) is a failed post. The password reaches neither the log nor the settings file.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/post-lib.sh"
trap cleanup_post EXIT
make_home

invoice() { # ID
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<invoice uri="http://acme.blinksale.com/invoices/%s" status="open" total="57.00">\n' "$1"
  printf '  <number>1000%s</number>\n  <lines total="57.00">\n' "$1"
  printf '    <line><name>French Hens</name><quantity>3.0</quantity><units>Product</units><unit_price>19.00</unit_price><taxed>false</taxed></line>\n'
  printf '  </lines>\n  <x-unknown a="1"><deep>kept</deep></x-unknown>\n</invoice>\n'
}
start_loopback_service --hold-until "$work/release" \
  --answer-body GET /invoices/57/ 200 "$(invoice 57)" \
  --answer PUT /invoices/57/ 200 \
  --answer-body GET /invoices/58/ 200 "$(invoice 58)" \
  --answer PUT /invoices/58/ 422

blinksale() { # INVOICE
  printf '%s' "$(entry type Blinksale)$(entry title 'Hours on %@')$(entry address acme)$(entry user ann)$(entry project "$1")<key>pricehour</key><real>62.5</real><key>review</key><false/>"
}
write_post_settings \
  "<key>QVDontShowPostingConfirmation</key><false/><key>QVLoggingEnabled</key><true/>
  $(entry BlinksaleServiceDomain "$domain")" \
  "$(project Invoice 5400 "$(blinksale 57)")" \
  "$(project Refused 60 "$(blinksale 58)")"

password='Blinksale-pa55word'
store_secret QVVLann@acme ann "$password"
basic="authorization: Basic $(printf 'ann:%s' "$password" | base64 -w0)"

start_tray
start_velmora

start_post_in_background Invoice
wait_for_request '^GET /invoices/57/$'
curl_pid=""
for _ in $(seq 300); do
  curl_pid=$(pgrep -P "$pid" -x curl || true)
  [ -n "$curl_pid" ] && break
  sleep 0.1
done
[ -n "$curl_pid" ] || fail "the invoice was fetched, but not by a curl child of Velmora's"
arguments=$(tr '\0' ' ' <"/proc/$curl_pid/cmdline")
[ "$arguments" = "/usr/bin/curl -q --config - " ] || fail "curl ran with the arguments \"$arguments\""
! grep -qaF -e "$password" -e "${basic#authorization: Basic }" "/proc/$curl_pid/environ" ||
  fail "the password is in curl's environment"
touch "$work/release"
wait_for_post 0

fetched=$(recorded_request '^GET /invoices/57/$')
expect_in "$fetched" "the invoice's fetch" 'user-agent: curl/' "$basic" 'accept: application/vnd.blinksale+xml'
sent=$(recorded_request '^PUT /invoices/57/$')
expect_in "$sent" "the invoice sent back" "$basic" 'content-type: application/vnd.blinksale+xml' \
  '<invoice uri="http://acme.blinksale.com/invoices/57" status="open" total="57.00">' \
  '<line><name>French Hens</name><quantity>3.0</quantity><units>Product</units><unit_price>19.00</unit_price><taxed>false</taxed></line>' \
  '<line><name>Hours on 01:30:00</name><quantity>1.500000</quantity><units>Hours</units><unit_price>62.5</unit_price><taxed>false</taxed></line>' \
  '<x-unknown a="1"><deep>kept</deep></x-unknown>'

# The service answers a refused invoice too: 422 is no post.
expect_refused_post Refused 60
[ "$(received 'PUT /invoices/58/')" = 1 ] || fail "the refused invoice was not sent"

expect_secrets_kept "$password" "${basic#authorization: Basic }"
echo "ok: Blinksale fetched the invoice through curl, without the password in its arguments, and sent it back with the line; a refused invoice failed the post"
