#!/usr/bin/env bash
# `velmora defaults`: round trips of every kind of setting through the settings file,
# bad values and keys refused with the file untouched, an unreadable file left alone,
# a property list brought from the other platform (binary) taken as it is, and changes
# made while Velmora runs: kept through its own saves, and IdleTime taken at once. A
# plug-in of the user's own brings the settings its metadata declares.
set -euo pipefail
velmora=$1
binary_settings=$2
user_plugin=$3
. "$(dirname "$0")/cli-lib.sh"
trap cleanup_cli EXIT
make_home
flat_settings() { tr -d ' \n\t' <"$settings"; }
rm -rf "$XDG_CONFIG_HOME" # the command makes the folders it needs
mkdir -p "$XDG_DATA_HOME/Velmora/PlugIns"
cp "$user_plugin" "$XDG_DATA_HOME/Velmora/PlugIns/"

# KEY|VALUE WORDS (a tab between words)|what `defaults read KEY` prints|how the file holds it
good_cases=(
  "IdleTime|10|10|<integer>10</integer>"
  "IdleTime|2.5|2.5|<real>2.5"
  "IdleTime|0|0|<integer>0</integer>"
  "QVDontDrawSeconds|yes|true|<true/>"
  "QVDontDrawSeconds|FALSE|false|<false/>"
  "QVTimerSize|1|1|<integer>1</integer>"
  "QVTimerSize|0|0|<integer>0</integer>"
  "QVLoggingEnabled|on|true|<true/>"
  "PostMethods|Harvest	Invoice Machine|Harvest
Invoice Machine|<array><string>Harvest</string><string>Invoice Machine</string></array>"
  "HarvestServiceDomain|harvest.localhost:8080|harvest.localhost:8080|<string>harvest.localhost:8080</string>"
)
for case in "${good_cases[@]}"; do
  IFS='|' read -r key words printed stored <<<"$(printf '%s' "$case" | tr '\n' '\r')"
  printed=$(tr '\r' '\n' <<<"$printed")
  IFS=$'\t' read -r -a value <<<"$words"
  expect_client 0 defaults write "$key" "${value[@]}"
  [ -z "$err" ] || fail "defaults write $key said \"$err\" with Velmora not running"
  expect_client 0 defaults read "$key"
  [ "$out" = "$printed" ] || fail "defaults read $key printed \"$out\", not \"$printed\""
  flat_settings | grep -qF "<key>$key</key>$(tr -d ' ' <<<"$stored")" ||
    fail "$key is not stored as $stored"
done
[ -f "$XDG_CONFIG_HOME/Velmora/Velmora.plist" ] || fail "XDG_CONFIG_HOME was not honoured"

expect_client 0 defaults read
for line in "IdleTime = 0" "QVDontDrawSeconds = false" "QVTimerSize = 0" \
  "PostMethods = (Harvest, Invoice Machine)" "QVLoggingEnabled = true" \
  "HarvestServiceDomain = harvest.localhost:8080"; do
  grep -qxF "$line" <<<"$out" || fail "defaults read lacks \"$line\": $out"
done
! grep -q "InvoiceMachineServiceDomain" <<<"$out" || fail "defaults read lists an unset domain"

# Deleting goes back to the default, which read prints with a word on standard error.
expect_client 0 defaults delete IdleTime
expect_client 0 defaults read IdleTime
[ "$out" = "5" ] || fail "the default IdleTime is \"$out\""
grep -q "not set" <<<"$err" || fail "read of an unset key says nothing about it"
! grep -q "<key>IdleTime</key>" "$settings" || fail "delete left IdleTime in the file"
# An unset plug-in setting reads as the default the plug-in declares.
expect_client 0 defaults read InvoiceMachineServiceDomain
[ "$out" = "invoicemachine.example" ] || fail "an unset domain printed \"$out\""
grep -q "not set" <<<"$err" || fail "read of an unset domain says nothing about it"
expect_client 0 defaults delete IdleTime # deleting what is not there is no error

# Refused: bad values, unknown keys and keys Velmora keeps itself. Each ends with 2,
# says what was wrong and leaves the file as it was.
# KEY|VALUE WORDS|a part of the message
bad_cases=(
  "IdleTime|abc|IdleTime takes a number of minutes"
  "IdleTime|-1|IdleTime takes a number of minutes"
  "IdleTime|20000|from 0 to 10080"
  "IdleTime|nan|\"nan\" is not one"
  "IdleTime||\"\" is not one"
  "QVDontDrawSeconds|maybe|true or false"
  "QVDontDrawSeconds|true	false|2 words"
  "QVTimerSize|1.5|a whole number"
  "QVTimerSize|99999999999|a whole number"
  "QVLoggingEnabled|2|true or false"
  "PostMethods||an empty name"
  "PostMethods|Harvest	Harvest|\"Harvest\" twice"
  "HarvestServiceDomain|https://harvestapp.com|no https://"
  "HarvestServiceDomain|harvest app.com|a host name"
  "HarvestServiceDomain|harvestapp.com/api|a host name"
  "Frobnicate|1|there is no setting Frobnicate"
  "idletime|5|did you mean IdleTime?"
  "HarvstServiceDomain|x.com|there is no setting HarvstServiceDomain"
  "QVLastTaskNameDefaultsKey|Writing|kept by Velmora itself"
  "ShakingDisabled|true|kept by Velmora itself"
)
before=$(sha256sum <"$settings")
for case in "${bad_cases[@]}"; do
  IFS='|' read -r key words message <<<"$case"
  IFS=$'\t' read -r -a value <<<"$words"
  [ ${#value[@]} -eq 0 ] && value=("")
  expect_client 2 defaults write "$key" "${value[@]}"
  grep -qF -- "$message" <<<"$err" || fail "defaults write $key $words said \"$err\", not \"$message\""
  [ "$(sha256sum <"$settings")" = "$before" ] || fail "a refused write of $key changed the file"
done
for usage in "defaults" "defaults write IdleTime" "defaults read IdleTime QVTimerSize" \
  "defaults delete" "defaults remove IdleTime"; do
  # shellcheck disable=SC2086
  expect_client 2 $usage
  grep -q "Usage: velmora defaults" <<<"$err" || fail "$usage gave no usage"
done
expect_client 0 defaults --help
grep -q "QVTimerSize" <<<"$out" && grep -q "InvoiceMachineServiceDomain" <<<"$out" ||
  fail "defaults --help does not list the settings: $out"
expect_client 2 defaults write NoSuchServiceDomain example.com
grep -q "there is no setting NoSuchServiceDomain" <<<"$err" ||
  fail "a domain no plug-in declares was taken: $err"

# A posting method of the user's own is kept, with a note.
expect_client 0 defaults write PostMethods Harvest "My Service"
grep -q '"My Service" is not one of the posting methods' <<<"$err" || fail "no note on My Service"

# An unreadable settings file is never read as empty and written over.
cp "$settings" "$work/good.plist"
printf 'not a property list' >"$settings"
expect_client 1 defaults write IdleTime 3
grep -q "not a property list Velmora can read" <<<"$err" || fail "unreadable file: \"$err\""
expect_client 1 defaults read
[ "$(cat "$settings")" = "not a property list" ] || fail "the unreadable file was changed"
[ -z "$(find "$XDG_CONFIG_HOME/Velmora" -name '*unreadable*')" ] || fail "the file was moved aside"

# A binary property list from the other platform, placed as it is.
cp "$binary_settings" "$settings"
expect_client 0 defaults read IdleTime
[ "$out" = "7" ] || fail "IdleTime from the binary file is \"$out\""
expect_client 0 defaults read PostMethods
[ "$out" = "$(printf 'Harvest\nMite')" ] || fail "PostMethods from the binary file: \"$out\""
expect_client 0 defaults write QVTimerSize 1
start_tray
start_velmora
[ "$(status_field project)" = "Writing" ] || fail "the binary file's project is not current"
[ "$(status_field seconds)" = "100" ] || fail "the binary file's time is lost"
expect_client 0 projects
[ "$out" = "$(printf 'Writing\nReading')" ] || fail "projects from the binary file: \"$out\""

# While Velmora runs: a key it reads only at start says so; IdleTime needs no restart.
expect_client 0 defaults write QVLoggingEnabled false
grep -q "quit it and start it again" <<<"$err" || fail "no word that QVLoggingEnabled waits: \"$err\""
expect_client 0 defaults write IdleTime 0.05
[ -z "$err" ] || fail "IdleTime said \"$err\" although it is taken at once"
"$velmora" start
sleep 6 # idle for longer than 3 seconds, then back: the idle alert
xdotool mousemove 10 300
wait_for_windows 1
flat_settings | grep -qF "<key>IdleTime</key><real>0.05" || fail "IdleTime lost while Velmora runs"
answer_alert Escape
wait_for_windows 0
"$velmora" switch Reading # makes Velmora write its settings
stop_velmora_with TERM
[ "$rc" = "0" ] || fail "Velmora did not quit on SIGTERM ($rc)"
flat=$(flat_settings)
grep -qF "<key>IdleTime</key><real>0.05" <<<"$flat" || fail "Velmora's save lost IdleTime"
grep -qF "<key>QVLoggingEnabled</key><false/>" <<<"$flat" || fail "Velmora's save lost QVLoggingEnabled"
grep -qF "<key>QVTimerSize</key><integer>1</integer>" <<<"$flat" || fail "Velmora's save lost QVTimerSize"
grep -qF "QVTaskDataDefaultsKey" <<<"$flat" || fail "Velmora did not save its library"
echo "ok: defaults round trips, refusals and changes while Velmora runs"
