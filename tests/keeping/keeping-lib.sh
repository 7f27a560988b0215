# Helpers for the tests of what Velmora keeps: the real program with a tray, on top of
# the command-line and posting helpers (cli-lib.sh, post-lib.sh).
. "$(dirname "${BASH_SOURCE[0]}")/../posting/post-lib.sh"

# A settings file with the flat project list. Arguments: NAME SECONDS ... ; a name may
# carry a posting setup to Harvest as NAME@ACCOUNT. HARVEST_DOMAIN (when set) is the
# service's domain, e.g. a loopback server's "localhost:PORT"; EXTRA_KEYS more settings,
# as property-list XML.
write_projects_with_posting() {
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
    printf '  <key>Tasks</key>\n  <array>\n'
    while [ $# -ge 2 ]; do
      local name=${1%@*} account=""
      [ "$name" != "$1" ] && account=${1#*@}
      printf '    <dict><key>name</key><string>%s</string><key>time</key><integer>%s</integer>' "$name" "$2"
      if [ -n "$account" ]; then
        printf '<key>post</key><dict><key>type</key><string>Harvest</string>'
        printf '<key>address</key><string>%s</string><key>user</key><string>me@example.org</string>' "$account"
        printf '<key>project</key><string>1</string><key>task</key><string>2</string></dict>'
      fi
      printf '</dict>\n'
      shift 2
    done
    printf '  </array>\n  <key>LastTaskIndex</key><integer>0</integer>\n'
    printf '  <key>QVDontShowPostingConfirmation</key><false/>\n'
    [ -n "${HARVEST_DOMAIN:-}" ] && printf '  <key>HarvestServiceDomain</key><string>%s</string>\n' "$HARVEST_DOMAIN"
    printf '  %s\n' "${EXTRA_KEYS:-}"
    printf '</dict>\n</plist>\n'
  } >"$settings"
}

# The pill: the window titled "Velmora" that the tray took in as a child of its own.
pill_window() {
  local w tree
  for _ in $(seq 100); do
    for w in $(xdotool search --name '^Velmora$' 2>/dev/null); do
      tree=$(xwininfo -tree -id "$w" 2>/dev/null) || continue
      if [ "$(awk '/Root window id:/ {print $4}' <<<"$tree")" != "$(awk '/Parent window id:/ {print $4}' <<<"$tree")" ] &&
        xwininfo -id "$w" | grep -q 'Map State: IsViewable'; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.1
  done
  fail "the pill did not appear in the tray"
}

# Qt's pop-up menus are override-redirect windows.
# The open menu's window.
open_menu() {
  local m
  for m in $(xdotool search --onlyvisible --classname velmora 2>/dev/null); do
    xwininfo -id "$m" 2>/dev/null | grep -q 'Override Redirect State: yes' && { echo "$m"; return 0; }
  done
  return 1
}
menu_open() { open_menu >/dev/null; }

open_status_menu() {
  xdotool mousemove --window "$(pill_window)" 10 10 click 1
  for _ in $(seq 100); do
    menu_open && return 0
    sleep 0.1
  done
  fail "the status menu did not open"
}

# Opens the status menu from the pill and chooses the item N places down, with the keys.
choose_status_menu_item() {
  open_status_menu
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}

# Opens the status menu and clicks the item whose middle is Y pixels below its top.
click_status_menu_item_at() {
  open_status_menu
  xdotool mousemove --window "$(open_menu)" 40 "$1" sleep 0.3 click 1
}

# Waits for an alert (a dialog window titled "Velmora") to be on screen.
wait_for_alert() {
  local w
  for _ in $(seq 100); do
    for w in $(velmora_windows); do
      xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && return 0
    done
    sleep 0.1
  done
  fail "no alert appeared"
}

# A loopback service (the service double as a program) answering Harvest's time entry
# with 201; its port is in $service_port, each request a line
# of $service_log as it arrives.
# start_service [hold]: with "hold", the service answers only once release_service ran.
start_service() {
  local hold=()
  [ "${1:-}" = hold ] && hold=(--hold-until "$work/service.release")
  start_loopback_service "${hold[@]}" --answer POST /daily/add 201
  service_port=$port
}
release_service() { touch "$work/service.release"; }
posts_received() { grep -c '^POST /daily/add' "$service_log" || true; }

cleanup_keeping() {
  stop_service
  cleanup_cli
}

# Ends the program the hard way and starts it again; the alert about the unclean end is
# answered.
crash_and_restart() {
  stop_velmora_with KILL
  start_velmora
  wait_for_alert
  answer_alert Return
  wait_for_windows 0
}

# Waits until the clock shows at least $1 seconds.
wait_for_seconds() {
  for _ in $(seq 200); do
    [ "$(status_field seconds)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "the clock did not reach $1 seconds"
}

# Seconds of a project as the program now holds them, by switching to it and back.
seconds_of() {
  local current
  current=$(status_field project)
  "$velmora" switch "$1" >/dev/null
  status_field seconds
  "$velmora" switch "$current" >/dev/null
}
