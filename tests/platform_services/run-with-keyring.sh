#!/bin/sh
# Runs a command in a session bus of its own, with GNOME Keyring unlocked and answering
# as the Secret Service, in a temporary home that is removed afterwards.
#   VELMORA_TEST_KEYRING_PASSWORD  the login keyring's password (default: a fixed one).
#     An empty password makes gnome-keyring start without any "login" collection.
# No display is passed on: a keyring prompt then fails at once instead of waiting on a
# screen that nobody looks at.
set -eu

if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$0: $tool is missing (Debian packages dbus, dbus-bin, gnome-keyring)" >&2
        exit 1
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/cache" "$scratch/run"
chmod 700 "$scratch/run"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
export VELMORA_TEST_KEYRING_PASSWORD="${VELMORA_TEST_KEYRING_PASSWORD-velmora test keyring}"
export VELMORA_TEST_KEYRING_SESSION=1
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL

status=0
dbus-run-session -- sh -c '
    printf "%s" "$VELMORA_TEST_KEYRING_PASSWORD" |
        gnome-keyring-daemon --unlock --components=secrets --foreground \
            >"$XDG_RUNTIME_DIR/keyring.log" 2>&1 &
    keyring=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -ge 100 ] || ! kill -0 "$keyring" 2>/dev/null; then
            echo "gnome-keyring-daemon did not start:" >&2
            cat "$XDG_RUNTIME_DIR/keyring.log" >&2
            kill "$keyring" 2>/dev/null
            exit 1
        fi
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    kill "$keyring" 2>/dev/null
    wait "$keyring" 2>/dev/null
    exit "$status"
' run-with-keyring "$@" || status=$?
exit "$status"
