#!/usr/bin/env bash
# The real program, run from the build folder, loads every posting plug-in on request
# (LoadPostingPlugins on the session bus, what an install check uses): each plug-in built
# here is then mapped into the program, and one in the user's plug-in folder that cannot
# load is answered by its post name, the log saying why. Before the request none is
# loaded: plug-ins are listed from their metadata alone.
set -euo pipefail
velmora=$1 broken_plugin=$2
. "$(dirname "$0")/post-lib.sh"
trap cleanup_post EXIT
make_home

plugin_dir="$(cd "$(dirname "$velmora")" && pwd)/plugins"
built=$(cd "$plugin_dir" && ls libvelmora*.so)
[ -n "$built" ] || fail "no plug-ins are built in $plugin_dir"
mkdir -p "$XDG_DATA_HOME/Velmora/PlugIns"
cp "$broken_plugin" "$XDG_DATA_HOME/Velmora/PlugIns/"
write_post_settings "<key>QVLoggingEnabled</key><true/>" "$(project Writing 100 "$(entry type Harvest)")"

start_tray
start_velmora
control() {
  gdbus call --session --dest io.velmora.Velmora --object-path /io/velmora/Velmora \
    --method "io.velmora.Velmora.Control.$1"
}
listed=$(control PostingPlugins)
for library in $built; do
  grep -qF "'$plugin_dir/$library'" <<<"$listed" || fail "$library is not listed: $listed"
  ! grep -qF "$plugin_dir/$library" "/proc/$pid/maps" || fail "$library was loaded though nothing needed it"
done

failed=$(control LoadPostingPlugins)
[ "$failed" = "(['Broken'],)" ] || fail "LoadPostingPlugins answered $failed, not only the broken plug-in"
for library in $built; do
  grep -qF "$plugin_dir/$library" "/proc/$pid/maps" || fail "$library was not loaded"
done
grep -q "ZRPostingRegistry: could not load .*libBrokenPoster.so: .*velmora_variable_nobody_defines" "$log" ||
  fail "the log does not say why the broken plug-in did not load"
# Asking again answers the same.
[ "$(control LoadPostingPlugins)" = "(['Broken'],)" ] || fail "a second LoadPostingPlugins answered differently"
echo "ok: $(wc -w <<<"$built") plug-ins loaded on request; the broken one was named"
