#!/usr/bin/env bash
# Installs what the build and the tests need and is not on the machine yet.
# Idempotent: with everything present it installs nothing and touches no network.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"

wanted=()
while read -r line; do
  pkg="${line%%#*}"; pkg="$(echo "$pkg" | xargs)"
  [ -n "$pkg" ] && wanted+=("$pkg")
done < "$here/apt-packages.txt"

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

# Browser tests drive Debian's Chromium through playwright-core; never a downloaded browser.
# The web build minifies its JavaScript with terser from the same folder.
if [ -f "$root/package.json" ] && { [ ! -d "$root/node_modules/playwright-core" ] ||
                                     [ ! -d "$root/node_modules/terser" ]; }; then
  echo "setup: installing node packages"
  (cd "$root" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund </dev/null)
fi
