#!/usr/bin/env bash
# Every setting a posting plug-in declares in its metadata can be set with `velmora
# defaults write`: the client reads the plug-ins' declarations, it keeps no list of its own.
set -euo pipefail
velmora=$1
plugins=$2
. "$(dirname "$0")/cli-lib.sh"
trap cleanup_cli EXIT
make_home

keys=$(grep -rhoP '"key"\s*:\s*"\K[^"]+' --include='*.json' "$plugins" | sort -u)
[ -n "$keys" ] || fail "no plug-in declares a setting: the pattern is out of date"
while IFS= read -r key; do
  expect_client 0 defaults write "$key" example.com
  expect_client 0 defaults read "$key"
  [ "$out" = "example.com" ] || fail "$key reads back as \"$out\""
done <<<"$keys"
echo "ok: $(wc -l <<<"$keys") declared settings can be set: $(tr '\n' ' ' <<<"$keys")"
