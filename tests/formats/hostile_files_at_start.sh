#!/usr/bin/env bash
# The real program starting with files made to break it: a settings file whose
# dictionary key holds U+0000, one whose shared arrays stand for 2^32 values, and a
# library whose folders nest 50,000 deep. Each time Velmora keeps running, keeps the
# file aside as it was, tells the user and loses nothing else, and `velmora defaults
# read` ends with a message instead of aborting.
set -euo pipefail
velmora=$1
make_settings=$2
fixtures=$3
. "$(dirname "$0")/../cli/cli-lib.sh"
trap cleanup_cli EXIT

# Waits for an alert (a dialog window) while the program is still there.
wait_for_alert() {
  local w
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || fail "velmora ended at start"
    for w in $(velmora_windows); do
      xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q DIALOG && return 0
    done
    sleep 0.2
  done
  fail "no alert at start"
}

# NAME|how the settings file is made|the name it is kept under|what the log says
cases=(
  "keyWithNul|cp $fixtures/dictionary-key-with-nul.bplist|Velmora.plist.unreadable-*|The settings file could not be read"
  "sharedArrays|cp $fixtures/shared-arrays-2-to-the-32.bplist|Velmora.plist.unreadable-*|The settings file could not be read"
  "foldersNested50000|$make_settings|Velmora.plist.undecodable-library-*|Your project library could not be read"
)

for c in "${cases[@]}"; do
  IFS='|' read -r name make aside_name message <<<"$c"
  echo "== $name"
  make_home
  [ -n "$tray_pid" ] || start_tray
  if [ "$make" = "$make_settings" ]; then
    "$make_settings" "$settings" 50000 || fail "$name: the settings file was not made"
  else
    $make "$settings"
  fi
  cp "$settings" "$work/original"
  readable=yes
  [ "$make" = "$make_settings" ] || readable=no

  if [ "$readable" = no ]; then
    expect_client 1 defaults read
    grep -q "not a property list Velmora can read" <<<"$err" || fail "$name: defaults read said \"$err\""
    cmp -s "$settings" "$work/original" || fail "$name: defaults read changed the file"
  else
    expect_client 0 defaults read IdleTime
    [ "$out" = 7 ] || fail "$name: IdleTime read as \"$out\""
  fi

  "$velmora" >>"$log" 2>&1 &
  pid=$!
  wait_for_alert
  answer_alert Return
  wait_for_answer "after the alert"
  expect_client 0 projects

  kept=$(find "$XDG_CONFIG_HOME/Velmora" -name "$aside_name")
  [ "$(wc -l <<<"$kept")" = 1 ] && [ -n "$kept" ] || fail "$name: kept aside as \"$kept\""
  cmp -s "$kept" "$work/original" || fail "$name: the file kept aside differs from the original"
  grep -q "$message" "$log" || fail "$name: the log does not say \"$message\""

  stop_velmora_with TERM
  [ "$rc" = 0 ] || fail "$name: Velmora ended with $rc on SIGTERM"
  cmp -s "$kept" "$work/original" || fail "$name: the file kept aside changed at quit"
  if [ "$readable" = yes ]; then
    expect_client 0 defaults read IdleTime
    [ "$out" = 7 ] || fail "$name: IdleTime is \"$out\" after the quit"
  else
    expect_client 0 defaults read # what Velmora saved reads again
  fi
  cleanup_e2e
  pid=""
done
echo "PASS"
