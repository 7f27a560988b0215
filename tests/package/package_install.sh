#!/usr/bin/env bash
# The Debian package: built with cpack from the build folder, installed with apt, the
# installed /usr/bin/velmora started with every posting plug-in of the source listed and
# loaded from the installed plug-in folder, then removed, leaving the user's files as
# they were.
# Needs root (it installs into /usr); exits 77 (skipped) with the reason otherwise.
set -euo pipefail
build=$1
cpack=$2
velmora=/usr/bin/velmora
. "$(dirname "$0")/../cli/cli-lib.sh"

skip() { echo "SKIPPED: $*"; exit 77; }

# The plug-in library each plug-in folder of the source builds (see plugins/CMakeLists.txt).
plugin_libraries=$(sed -n 's/^velmora_add_posting_plugin(\([A-Za-z0-9_]*\).*/libvelmora\L\1.so/p' \
  "$(dirname "$0")"/../../plugins/*/CMakeLists.txt)
[ -n "$plugin_libraries" ] || fail "no plug-in folders found in the source"
[ "$(id -u)" = "0" ] || skip "installing a package needs root"
command -v dpkg >/dev/null && command -v apt-get >/dev/null || skip "not a Debian system"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps (dpkg-dev) is not installed"
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q "install ok installed"; then
  skip "a velmora package is installed on this machine already; the test would replace it"
fi

# Another apt or dpkg run (an unattended upgrade, another install) may hold the package
# lock for a while: apt waits for it to be free instead of failing at once.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

installed=""
cleanup_package() {
  cleanup_e2e
  if [ -n "$installed" ]; then
    apt_get purge -y -q velmora >/dev/null 2>&1 || true
  fi
  rm -rf "$staging/_CPack_Packages" # the .deb stays for a look
}
staging="$build/package-test"
trap cleanup_package EXIT
make_home

# The package, from the tree already built.
rm -rf "$staging"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$staging" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$staging" -maxdepth 1 -name 'velmora_*.deb' | head -n1)
[ -n "$deb" ] || fail "cpack made no .deb"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
for path in /usr/bin/velmora \
  /usr/share/applications/io.velmora.Velmora.desktop \
  /usr/share/icons/hicolor/scalable/apps/io.velmora.Velmora.svg \
  /usr/share/metainfo/io.velmora.Velmora.metainfo.xml \
  /usr/share/polkit-1/actions/io.velmora.Velmora.policy; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
plugin_dir=$(grep -oE '^/usr/lib/([^/]+/)?velmora/plugins/' <<<"$contents" | head -n1)
[ -n "$plugin_dir" ] || fail "the package has no plug-in folder"
packaged_plugins=$(grep -cE "^${plugin_dir}lib[^/]+\.so$" <<<"$contents")
for library in $plugin_libraries; do
  grep -qxF "$plugin_dir$library" <<<"$contents" || fail "the package lacks the plug-in $library"
done
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6dbus6 qt6-qpa-plugins curl; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# No maintainer scripts: nothing runs at removal that could touch a home folder.
dpkg-deb -e "$deb" "$work/control"
scripts=$(ls "$work/control" | grep -vxE 'control|md5sums|shlibs|triggers' || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"
dpkg-deb -x "$deb" "$work/root"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/io.velmora.Velmora.desktop" ||
    fail "the desktop file does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.velmora.Velmora.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "the AppStream metadata does not validate"; }
fi

# Install it as a user would: apt resolves the dependencies.
apt_get install -y -q --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt could not install the package"; }
installed=yes
[ -x "$velmora" ] || fail "$velmora is not installed"
expect_version=$(dpkg-deb -f "$deb" Version)
[ "$("$velmora" --version)" = "velmora ${expect_version%-*}" ] || fail "--version: $("$velmora" --version)"

# The user's data, as a user of this program has it; the debug log on, to say why a
# plug-in did not load.
write_projects Writing 100
"$velmora" defaults write QVLoggingEnabled on
mkdir -p "$XDG_DATA_HOME/Velmora/PlugIns" "$XDG_CONFIG_HOME/autostart"
echo "kept" >"$XDG_DATA_HOME/Velmora/PlugIns/README"

start_velmora
[ "$(status_field project)" = "Writing" ] || fail "the installed Velmora did not read the settings"
"$velmora" start
sleep 1.2
"$velmora" stop
control() {
  gdbus call --session --dest io.velmora.Velmora --object-path /io/velmora/Velmora \
    --method "io.velmora.Velmora.Control.$1"
}
plugins=$(control PostingPlugins)
grep -qE "'Harvest': <'${plugin_dir}libvelmoraharvest\.so'>" <<<"$plugins" ||
  fail "Harvest is not listed from $plugin_dir: $plugins"
for library in $plugin_libraries; do
  grep -qF "<'$plugin_dir$library'>" <<<"$plugins" || fail "the plug-in $library is not listed: $plugins"
done
listed=$(grep -oE "<'[^']+'>" <<<"$plugins" | wc -l)
[ "$listed" = "$packaged_plugins" ] || fail "$listed plug-ins listed of $packaged_plugins installed: $plugins"
# Plug-ins are listed from their metadata; a library is loaded only when a setup view or
# a post needs it.
! grep -q "${plugin_dir}libvelmoraharvest.so" "/proc/$pid/maps" ||
  fail "the Harvest plug-in was loaded though nothing needed it"
# Each one loads: the program names those that fail, the log says why.
failed=$(control LoadPostingPlugins)
[ "$failed" = "(@as [],)" ] || fail "plug-ins that did not load: $failed"
for library in $plugin_libraries; do
  grep -qF "$plugin_dir$library" "/proc/$pid/maps" || fail "the plug-in $library is not loaded"
done
stop_velmora_with TERM
[ "$rc" = "0" ] || fail "the installed Velmora did not quit cleanly ($rc)"
grep -q "QVTaskDataDefaultsKey" "$settings" || fail "the installed Velmora did not save"

# Removal leaves every file in the home folder as it was.
before=$(cd "$HOME" && find . -type f -exec sha256sum {} + | sort)
apt_get remove -y -q velmora >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt could not remove the package"; }
[ ! -e "$velmora" ] || fail "$velmora is still there after removal"
[ ! -e "$plugin_dir" ] || fail "$plugin_dir is still there after removal"
after=$(cd "$HOME" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "removing the package changed the user's files"
echo "ok: $(basename "$deb") installed, listed and loaded $listed plug-ins from $plugin_dir, removed"
