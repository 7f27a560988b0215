# Helpers for the end-to-end tests: they run the real program under the display and
# session bus that tests/with-test-session provides, each test in its own session.

fail() { echo "FAIL: $*" >&2; [ -n "${log:-}" ] && [ -f "$log" ] && tail -n 30 "$log" >&2; exit 1; }

# A fresh HOME and XDG folders for this test.
make_home() {
  work=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  mkdir -p "$XDG_CONFIG_HOME/Velmora" "$XDG_DATA_HOME"
  settings="$XDG_CONFIG_HOME/Velmora/Velmora.plist"
  log="$work/velmora.log"
}

start_velmora() {
  "$velmora" >>"$log" 2>&1 &
  pid=$!
  wait_for_answer "at start"
}

# Waits until the running program ($pid) answers on the session bus; $1 says when, for
# the message should it end first.
wait_for_answer() {
  for _ in $(seq 150); do
    "$velmora" status >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || fail "velmora exited $1"
    sleep 0.2
  done
  fail "velmora did not answer on the session bus"
}

# Field of `velmora status`: project, seconds or state.
status_field() { "$velmora" status --format "{$1}"; }

# Sends a signal and waits for the program to end; its exit status is left in $rc.
stop_velmora_with() {
  kill "-$1" "$pid"
  rc=0
  wait "$pid" || rc=$?
}

cleanup_e2e() {
  [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "${work:-}" ] && rm -rf "$work"
}
