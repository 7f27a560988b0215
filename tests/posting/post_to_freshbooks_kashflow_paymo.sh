#!/usr/bin/env bash
# The real program posts to FreshBooks, KashFlow and Paymo, with the debug log on: one
# project set up for each, the token and passwords in the session's keyring, the services
# stood in for by the loopback service. `velmora post` must load each plug-in, read what
# it reads first (FreshBooks' lists in its review, Paymo's login), send the entry where
# the service expects it and report the post as done; FreshBooks' task list comes through
# the system's curl program. A SOAP fault from KashFlow is a refused post, reported as
# failed. No secret reaches the log or the settings file.
set -euo pipefail
velmora=$1 service=$2
. "$(dirname "$0")/post-lib.sh"
trap cleanup_post EXIT
make_home

xml='<?xml version="1.0" encoding="UTF-8"?>'
soap() { printf '%s<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>%s</soap:Body></soap:Envelope>' "$xml" "$1"; }
paymo_token='Paymo-t0ken-for-ann'
start_loopback_service \
  --answer-when-body-contains POST /api/2.1/xml-in project.list 200 \
  "$xml<response status=\"ok\"><projects><project><project_id>3</project_id><name>Site</name></project><project><project_id>4</project_id><name>App</name></project></projects></response>" \
  --answer-when-body-contains POST /api/2.1/xml-in task.list 200 \
  "$xml<response status=\"ok\"><tasks><task><task_id>8</task_id><name>Design</name></task><task><task_id>9</task_id><name>Build</name></task></tasks></response>" \
  --answer-when-body-contains POST /api/2.1/xml-in time_entry.create 200 \
  "$xml<response status=\"ok\"><time_entry_id>211</time_entry_id></response>" \
  --answer-when-body-contains POST /api/service.asmx '<InvoiceID>99</InvoiceID>' 200 \
  "$(soap '<soap:Fault><faultcode>soap:Server</faultcode><faultstring>No such invoice</faultstring></soap:Fault>')" \
  --answer-body POST /api/service.asmx 200 \
  "$(soap '<InsertInvoiceLineResponse xmlns="KashFlow"><InsertInvoiceLineResult>1</InsertInvoiceLineResult><Status>OK</Status></InsertInvoiceLineResponse>')" \
  --answer-body GET /service/paymo.auth.login 200 "<response status=\"ok\"><token>$paymo_token</token></response>" \
  --answer-body POST /service/paymo.entries.add 200 '<response status="ok"><entry id="77"/></response>'

kashflow() { # INVOICE: a KashFlow setup posting to that invoice
  printf '%s' "$(entry type KashFlow)$(entry title 'Consulting, %@')$(entry user ann)$(entry customer 5)$(entry invoice "$1")<key>rate</key><integer>60</integer><key>VATRate</key><integer>20</integer><key>review</key><false/>"
}
write_post_settings \
  "<key>QVDontShowPostingConfirmation</key><false/><key>QVLoggingEnabled</key><true/>
  $(entry FreshBooksServiceDomain "$domain")$(entry KashFlowServiceDomain "$domain")$(entry PaymoServiceDomain "$domain")" \
  "$(project Books 5400 "$(entry type FreshBooks)$(entry title 'Worked %@')$(entry address acme)$(entry project 4)$(entry task 9)<key>review</key><true/>")" \
  "$(project Invoice 5400 "$(kashflow 31)")" \
  "$(project Hours 1800 "$(entry type Paymo)$(entry title 'Paymo: %@')$(entry user ann)$(entry api paymo-api-key)$(entry project 2)$(entry task 12)")" \
  "$(project Refused 60 "$(kashflow 99)")"

freshbooks_token='FreshBooks-t0ken-of-acme'
kashflow_password='KashFlow-pa55word'
paymo_password='Paymo-pa55word'
store_secret "QVVLacme.$domain" acme "$freshbooks_token"
store_secret QVVLann ann "$kashflow_password"
store_secret QVVLPaymoann ann "$paymo_password"

start_tray
start_velmora

# FreshBooks, reviewed: the review window offers both lists with the stored ones chosen;
# Submit (the default button) posts.
start_post_in_background Books
review=$(wait_for_window 'Review FreshBooks Post')
xdotool windowfocus --sync "$review" key Return 2>/dev/null || xdotool windowactivate --sync "$review" key Return
wait_for_post 0
basic="Authorization: Basic $(printf '%s:X' "$freshbooks_token" | base64)"
projects=$(recorded_request_with 'POST /api/2.1/xml-in' project.list)
expect_in "$projects" "FreshBooks' project list" "${basic/Authorization/authorization}"
tasks=$(recorded_request_with 'POST /api/2.1/xml-in' task.list)
expect_in "$tasks" "FreshBooks' task list" 'user-agent: curl/' "${basic/Authorization/authorization}" '<request method="task.list">'
entries=$(recorded_request_with 'POST /api/2.1/xml-in' time_entry.create)
expect_in "$entries" "FreshBooks' time entry" "${basic/Authorization/authorization}" \
  '<request method="time_entry.create"><time_entry><project_id>4</project_id><task_id>9</task_id><hours>1.500000</hours><notes>Worked 01:30:00</notes></time_entry></request>'

post_project Invoice
invoice_line=$(recorded_request '^POST /api/service.asmx$')
expect_in "$invoice_line" "KashFlow's invoice line" 'soapaction: "KashFlow/InsertInvoiceLine"' \
  "<Password>$kashflow_password</Password>" '<InvoiceID>31</InvoiceID>' '<Quantity>1.500000</Quantity>' \
  '<Description>Consulting, 01:30:00</Description>' '<Rate>60</Rate>' '<VatRate>20</VatRate>' '<VatAmount>18</VatAmount>'

post_project Hours
login=$(recorded_request '^GET /service/paymo.auth.login\?')
expect_in "$login" "Paymo's login" 'api_key=paymo-api-key' 'username=ann' "password=$paymo_password"
entry_added=$(recorded_request '^POST /service/paymo.entries.add\?')
expect_in "$entry_added" "Paymo's entry" "auth_token=$paymo_token" 'task_id=12' 'added_manually=0' 'description=Paymo%3A%2000%3A30%3A00'
query_time() { sed -nE "1s/.*[?&]$1=([^&]*).*/\1/p" <<<"$entry_added" | sed 's/%20/ /; s/%3A/:/g'; }
[ $(($(date -d "$(query_time end)" +%s) - $(date -d "$(query_time start)" +%s))) = 1800 ] ||
  fail "Paymo's entry does not span the project's half hour: $(head -n1 <<<"$entry_added")"
[ "$(grep -c '^GET /service/paymo.auth.logout' "$service_log" || true)" = 0 ] ||
  fail "Paymo logged out after the post, which ends the session by itself"

expect_refused_post Refused 60
expect_secrets_kept "$freshbooks_token" "$(printf '%s:X' "$freshbooks_token" | base64 -w0)" \
  "$kashflow_password" "$paymo_password" "$paymo_token"
echo "ok: FreshBooks (reviewed, its task list through curl), KashFlow and Paymo posted from the real program; a SOAP fault failed the post"
