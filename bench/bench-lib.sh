# What the benchmarks that run the real program share; sourced inside a test session
# (tests/with-test-session), which gives HOME and the XDG folders.

# What the benchmark starts, stopped when it ends, last first.
pids=()
stop_started() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_started EXIT

# One project, current, its clock at 0: the settings the program starts from. The
# library archive is made by the program's own code the first time it saves, so the
# legacy flat list is enough here.
write_bench_settings() {
  mkdir -p "$XDG_CONFIG_HOME/Velmora"
  cat >"$XDG_CONFIG_HOME/Velmora/Velmora.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>Tasks</key>
  <array><dict><key>name</key><string>Bench</string><key>time</key><integer>0</integer></dict></array>
  <key>LastTaskIndex</key><integer>0</integer>
</dict>
</plist>
PLIST
}
