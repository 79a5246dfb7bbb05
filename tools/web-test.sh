#!/usr/bin/env bash
# The browser build played in headless Chromium (tools/web-test/drive.mjs says what it checks):
# builds it first with tools/web-build.sh, then serves build/web on 127.0.0.1 and drives the page
# over the DevTools protocol. Screenshots, the page's console and the figures (first frame, coins)
# go to build/web-test/. Run as root the first time: it installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/web-build.sh
if ! command -v chromium >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-test: chromium is missing; run this script as root (or with sudo) to install it" >&2
    exit 1
  fi
  echo "web-test: installing chromium"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >/dev/null
fi
rm -rf build/web-test
node --experimental-websocket tools/web-test/drive.mjs build/web build/web-test
