# Helpers for the tests that post from the real program to services stood in for by the
# loopback service (the service double as a program, $service), on top of the
# command-line helpers: the settings file with projects set up for posting, secrets in
# the session's keyring, and what reached the service.
. "$(dirname "${BASH_SOURCE[0]}")/../cli/cli-lib.sh"

# start_loopback_service OPTION...: the loopback service answering as the options say
# (--answer, --answer-body, --answer-when-body-contains, --hold-until: see
# support/loopback_service_main.cpp). Each request it receives is a line "METHOD TARGET"
# of $service_log and, whole, the file "$requests/N" for line N. Sets $port and $domain
# ("localhost:PORT", what a service domain setting points at it with).
start_loopback_service() {
  service_log="$work/service.log"
  requests="$work/requests"
  : >"$service_log"
  "$service" "$work/service.port" "$service_log" --record "$requests" "$@" &
  service_pid=$!
  for _ in $(seq 300); do
    [ -s "$work/service.port" ] && break
    kill -0 "$service_pid" 2>/dev/null || fail "the loopback service ended at start"
    sleep 0.1
  done
  port=$(cat "$work/service.port" 2>/dev/null || true)
  [ -n "$port" ] || fail "the loopback service did not start"
  domain="localhost:$port"
}
stop_service() {
  [ -n "${service_pid:-}" ] && kill "$service_pid" 2>/dev/null || true
  service_pid=""
}
cleanup_post() {
  stop_service
  cleanup_cli
}

# Property-list XML of one string setting.
entry() { printf '<key>%s</key><string>%s</string>' "$1" "$2"; }
# project NAME SECONDS POST-KEYS: a project line whose posting setup holds POST-KEYS.
project() {
  printf '    <dict>%s<key>time</key><integer>%s</integer><key>post</key><dict>%s</dict></dict>\n' \
    "$(entry name "$1")" "$2" "$3"
}
# write_post_settings SETTINGS PROJECT...: the settings file with the projects (lines of
# `project`), the first one current, and the top-level SETTINGS (property-list XML).
write_post_settings() {
  local top=$1
  shift
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
    printf '  <key>Tasks</key>\n  <array>\n'
    printf '%s\n' "$@"
    printf '  </array>\n  <key>LastTaskIndex</key><integer>0</integer>\n'
    printf '  %s\n' "$top"
    printf '</dict>\n</plist>\n'
  } >"$settings"
}

# store_secret ITEM ACCOUNT SECRET: a password item in the session's keyring.
store_secret() { printf '%s' "$3" | secret-tool store --label="Velmora test" service "$1" account "$2"; }

# How many requests arrived whose line is exactly "METHOD TARGET".
received() { grep -cxF "$1" "$service_log" || true; }
# recorded_request PATTERN: the first request whose line matches the extended regular
# expression PATTERN, whole: that line, its headers, an empty line, its body.
recorded_request() {
  local n
  n=$(grep -nE -m1 "$1" "$service_log" | cut -d: -f1)
  [ -n "$n" ] || fail "no request like \"$1\" reached the service: $(cat "$service_log")"
  sed -n "${n}p" "$service_log"
  cat "$requests/$n"
}
# recorded_request_with LINE MARKER: the first request whose line is exactly LINE and
# whose headers or body hold MARKER, whole (services that take every call at one address).
recorded_request_with() {
  local n
  for n in $(grep -nxF "$1" "$service_log" | cut -d: -f1); do
    grep -qF -- "$2" "$requests/$n" && { echo "$1"; cat "$requests/$n"; return 0; }
  done
  fail "no request \"$1\" with \"$2\" reached the service: $(cat "$service_log")"
}
# expect_in TEXT WHAT PART...: each PART is in TEXT, else the test fails about WHAT.
expect_in() {
  local text=$1 what=$2 part
  shift 2
  for part; do
    grep -qF -- "$part" <<<"$text" || fail "$what lacks \"$part\": $text"
  done
}

# post_project NAME: switches to the project and posts it; the post must succeed.
post_project() {
  expect_client 0 switch "$1"
  expect_client 0 post
}

# expect_refused_post NAME SECONDS: the service refuses the project's post; the client
# says it failed and the project keeps its SECONDS.
expect_refused_post() {
  expect_client 0 switch "$1"
  run_client post
  [ "$rc" != 0 ] || fail "a refused post of $1 was reported as done"
  grep -q 'Could not post the message!' <<<"$out$err" || fail "a refused post of $1 said \"$out$err\""
  [ "$(status_field seconds)" = "$2" ] || fail "a refused post of $1 changed its time"
}

# start_post_in_background NAME: switches to the project and starts posting it without
# waiting (a review to answer, an answer held back); wait_for_post collects the client.
start_post_in_background() {
  expect_client 0 switch "$1"
  "$velmora" post >"$work/post.out" 2>&1 &
  post_pid=$!
}
# wait_for_post RC: the background post ends with RC.
wait_for_post() {
  rc=0
  wait "$post_pid" || rc=$?
  [ "$rc" = "$1" ] || fail "velmora post ended with $rc, not $1: $(cat "$work/post.out")"
}

# wait_for_window TITLE: the id of the visible window titled exactly TITLE, once it is there.
wait_for_window() {
  local w
  for _ in $(seq 300); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  fail "no window \"$1\" appeared"
}

# wait_for_request PATTERN: waits until a request whose line matches PATTERN arrived.
wait_for_request() {
  for _ in $(seq 300); do
    grep -qE "$1" "$service_log" && return 0
    sleep 0.1
  done
  fail "no request like \"$1\" reached the service: $(cat "$service_log")"
}

# expect_secrets_kept SECRET...: with the debug log on, none of the secrets reached the
# program's log or the settings file.
expect_secrets_kept() {
  local secret
  [ -s "$log" ] || fail "the debug log wrote nothing"
  for secret; do
    ! grep -qF -- "$secret" "$log" || fail "a secret is in the log: $(grep -F -- "$secret" "$log")"
    ! grep -qF -- "$secret" "$settings" || fail "a secret is in the settings file"
  done
}
