#!/usr/bin/env bash
# The history of a run that ends with kill -9: the interval under way was written on the
# clock's own tick at most 30 seconds before the kill, and the next start closes it
# there. The day's work shows in `velmora export` and `velmora report`, which read the
# journal file while the program runs.
set -euo pipefail
velmora=$1
. "$(dirname "$0")/../keeping/keeping-lib.sh"
trap cleanup_keeping EXIT
make_home
write_projects "Alpha, Inc." 0 Beta 0
start_tray
start_velmora

journal="$XDG_DATA_HOME/Velmora/journal.sqlite"
expect_client 0 start
# The interval's end as written: the last field of the export's first interval.
written_seconds() { "$velmora" export --format csv 2>/dev/null | awk -F, 'NR == 2 { print $NF }' | tr -d '\r'; }
for _ in $(seq 600); do
  [ "$(written_seconds)" -ge 30 ] 2>/dev/null && break
  sleep 0.2
done
[ "$(written_seconds)" -ge 30 ] || fail "the running interval was not written within its first minute"
[ -f "$journal-wal" ] || fail "the journal is not in write-ahead-log mode"
wait_for_seconds 45
killed_at=$(date +%s)
crash_and_restart

run_client export --format json
[ "$rc" = 0 ] || fail "export ended with $rc: $err"
json=$out
grep -q '"project": "Alpha, Inc."' <<<"$json" || fail "the interval is not in the export: $json"
grep -q '"open": false' <<<"$json" || fail "the interval was not closed at the restart: $json"
end=$(grep -o '"end": "[^"]*"' <<<"$json" | head -n1 | cut -d'"' -f4)
end_s=$(date -d "$end" +%s)
[ "$end_s" -le "$killed_at" ] || fail "the interval ends at $end, after the kill"
[ $((killed_at - end_s)) -le 31 ] || fail "the interval ends at $end, $((killed_at - end_s)) s before the kill"

# The CSV parses as RFC 4180: the name with a comma is quoted, lines end in CRLF.
csv=$("$velmora" export --format csv | od -c | tr -s ' ')
grep -q '\\r \\n' <<<"$csv" || fail "the CSV lines do not end in CRLF"
"$velmora" export --format csv | grep -q '^"Alpha, Inc.",' || fail "the project name is not quoted"

run_client report
[ "$rc" = 0 ] || fail "report ended with $rc: $err"
grep -q '^Alpha, Inc\.' <<<"$out" || fail "the report does not show the project: $out"
grep -q '^Total' <<<"$out" || fail "the report has no total: $out"
echo "ok: the interval under way survived the kill, closed at its last write"
