#!/usr/bin/env bash
# The browser build end to end: builds it (the libraries come from the cache when there),
# serves a copy of the page on a free local port and plays it in headless Chromium with touch
# (tests/web). Screenshots land in build-web/test/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-build.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

# The test changes what is served (it plays a new version), so it gets a copy.
served="$(mktemp -d)"
log="$served.log"
cp -r build-web/page/. "$served/"
: >"$log"  # there before the server opens it, so the first look below cannot miss it
python3 tools/web/serve.py --bind 127.0.0.1 --port 0 --dir "$served" --quiet >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$served" "$log"' EXIT
url=""
for _ in $(seq 100); do
  url="$(sed -n 's/^  on this machine: \(http:[^ ]*\)$/\1/p' "$log")"
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "web-test: the server did not start" >&2; cat "$log" >&2; exit 1; }
url="${url/localhost/127.0.0.1}"

cd tests/web
PELITA_WEB_URL="$url" PELITA_WEB_DIR="$served" PELITA_WEB_OUT="$PWD/../../build-web/test" npm test --silent
