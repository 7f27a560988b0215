#!/usr/bin/env bash
# Every service domain a posting plug-in reads from the settings can be set with
# `velmora defaults write`: the plug-ins' sources name the services, the client's
# catalog must know each of them.
set -euo pipefail
velmora=$1
plugins=$2
. "$(dirname "$0")/cli-lib.sh"
trap cleanup_cli EXIT
make_home

services=$(grep -rzhoP 'serviceDomain\(\s*[^,()]+,\s*QStringLiteral\("\K[^"]+' \
  --include='*.cpp' --include='*.h' "$plugins" | tr '\0' '\n' | sort -u)
[ -n "$services" ] || fail "no plug-in reads a service domain: the pattern is out of date"
while IFS= read -r service; do
  key="${service// /}ServiceDomain"
  expect_client 0 defaults write "$key" example.com
  expect_client 0 defaults read "$key"
  [ "$out" = "example.com" ] || fail "$key reads back as \"$out\""
done <<<"$services"
echo "ok: $(wc -l <<<"$services") service domains can be set: $(tr '\n' ' ' <<<"$services")"
