# Helpers for the command-line tests, on top of the end-to-end helpers: the real
# program and client, each test in its own display, session bus and HOME.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/e2e-lib.sh"

tray_pid=""
cleanup_cli() {
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  cleanup_e2e
}

# A tray for the pill, so that Velmora starts without showing its timer window.
start_tray() {
  trayer --edge top --align left --widthtype pixel --width 200 --height 26 >"$work/tray.log" 2>&1 &
  tray_pid=$!
  for _ in $(seq 100); do
    xdotool search --classname trayer >/dev/null 2>&1 && return 0
    kill -0 "$tray_pid" 2>/dev/null || { cat "$work/tray.log" >&2; fail "trayer ended at start"; }
    sleep 0.1
  done
  cat "$work/tray.log" >&2
  fail "trayer did not start"
}

# Runs the client; its standard output, standard error and exit status are left in
# $out, $err and $rc.
run_client() {
  local o e
  o=$(mktemp) e=$(mktemp)
  rc=0
  "$velmora" "$@" >"$o" 2>"$e" || rc=$?
  out=$(cat "$o") err=$(cat "$e")
  rm -f "$o" "$e"
}

# expect_client RC COMMAND...: the client ends with RC.
expect_client() {
  local want=$1
  shift
  run_client "$@"
  [ "$rc" = "$want" ] || fail "velmora $* ended with $rc, not $want (out: $out; err: $err)"
}

# Mapped top-level windows titled exactly "Velmora" (the timer window and alerts),
# leaving out the pill, which the tray took in as a child window of its own.
velmora_windows() {
  local w tree
  for w in $(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null); do
    tree=$(xwininfo -tree -id "$w" 2>/dev/null) || continue
    [ "$(awk '/Root window id:/ {print $4}' <<<"$tree")" = "$(awk '/Parent window id:/ {print $4}' <<<"$tree")" ] &&
      echo "$w"
  done
  return 0
}
visible_velmora_windows() { velmora_windows | wc -l; }

# Answers the alert on screen (a dialog window) with a key.
answer_alert() {
  local w
  for w in $(velmora_windows); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q DIALOG; then
      xdotool windowfocus --sync "$w" key "$1" 2>/dev/null || xdotool windowactivate --sync "$w" key "$1"
      return 0
    fi
  done
  fail "no alert on screen to answer"
}

# Waits until the count of visible "Velmora" windows is $1.
wait_for_windows() {
  for _ in $(seq 50); do
    [ "$(visible_velmora_windows)" = "$1" ] && return 0
    sleep 0.2
  done
  fail "expected $1 visible Velmora windows, found $(visible_velmora_windows)"
}

# A settings file as an older version left it: the flat project list, the first one
# current. Arguments: NAME SECONDS NAME SECONDS ... (plain names, nothing to escape).
write_projects() {
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
    printf '  <key>Tasks</key>\n  <array>\n'
    while [ $# -ge 2 ]; do
      printf '    <dict><key>name</key><string>%s</string><key>time</key><integer>%s</integer></dict>\n' "$1" "$2"
      shift 2
    done
    printf '  </array>\n  <key>LastTaskIndex</key><integer>0</integer>\n</dict>\n</plist>\n'
  } >"$settings"
}
