#!/usr/bin/env bash
# The real program with a prepared settings file: the clock runs, SIGTERM quits like
# Quit and the time is in the settings file at the next start; a kill -9 while the
# clock runs loses at most the last 30 seconds, restored from the recovery record.
set -euo pipefail
velmora=$1
. "$(dirname "$0")/e2e-lib.sh"
trap cleanup_e2e EXIT
make_home

# A settings file as an older version left it: the flat project list.
cat >"$settings" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>Tasks</key>
  <array>
    <dict><key>name</key><string>Writing</string><key>time</key><integer>100</integer></dict>
    <dict><key>name</key><string>Reading</string><key>time</key><integer>7</integer></dict>
  </array>
  <key>LastTaskIndex</key><integer>0</integer>
</dict>
</plist>
PLIST

start_velmora
[ "$(status_field project)" = "Writing" ] || fail "the current project is not restored"
[ "$(status_field seconds)" = "100" ] || fail "the project's time is not in the clock"
[ "$(status_field state)" = "stopped" ] || fail "the clock runs at launch"

"$velmora" start || fail "start failed"
sleep 3
[ "$(status_field state)" = "running" ] || fail "the clock does not run"
seconds=$(status_field seconds)
[ "$seconds" -ge 102 ] || fail "the clock did not count: $seconds"

stop_velmora_with TERM
[ "$rc" = "0" ] || fail "SIGTERM did not quit cleanly (exit $rc)"
[ ! -e "$XDG_DATA_HOME/Velmora/recovery.json" ] || fail "a clean quit left the recovery record"
grep -q "QVTaskDataDefaultsKey" "$settings" || fail "the library was not written"

start_velmora
saved=$(status_field seconds)
[ "$saved" -ge "$seconds" ] || fail "the time stored at quit was lost: $saved < $seconds"
[ "$(status_field state)" = "stopped" ] || fail "the clock runs after a restart"

# A crash while the clock runs.
"$velmora" switch Reading
"$velmora" start
sleep 33
before=$(status_field seconds)
stop_velmora_with KILL
[ -e "$XDG_DATA_HOME/Velmora/recovery.json" ] || fail "no recovery record after a crash"

start_velmora
[ "$(status_field project)" = "Reading" ] || fail "the crashed project is not current"
recovered=$(status_field seconds)
[ "$recovered" -ge $((before - 30)) ] || fail "more than 30 seconds lost: $recovered < $before - 30"
[ "$recovered" -gt 7 ] || fail "nothing recovered"
grep -q "Recovered" "$log" || fail "the recovery was not reported"
echo "ok: quit stored $saved s; crash at $before s recovered $recovered s"
