#!/usr/bin/env bash
# The browser build end to end: builds it (the libraries come from the cache when there),
# serves a copy of the page on a free local port and plays it in headless Chromium with touch
# (tests/web, every *.test.mjs), then its main path in the two other engines that children's
# phones and tablets run: Firefox with touch, WebKit with the mouse, each in a window on a
# virtual display (tests/web/*.journey.mjs). Each engine's time is printed as it passes; one
# that fails does not stop the others, and the script fails at the end. Screenshots land in
# build-web/test/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-build.sh
# No browser tool may fetch a browser of its own: the engines are Debian's.
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

python3 -m unittest tests/web/serve_test.py  # the server below: only the folder's regular files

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
export PELITA_WEB_URL="$url" PELITA_WEB_DIR="$served" PELITA_WEB_OUT="$PWD/../../build-web/test"
failed=()
engine() {
  local name=$1 start=$SECONDS
  shift
  if "$@"; then
    echo "web-test: $name passed in $((SECONDS - start)) s"
  else
    echo "web-test: $name FAILED after $((SECONDS - start)) s" >&2
    failed+=("$name")
  fi
}
engine chromium npm test --silent
# The other engines play the page as built, whatever versions the tests before left served.
find "$served" -mindepth 1 -delete
cp -r ../../build-web/page/. "$served/"
engine firefox npm run --silent test:firefox
engine webkit npm run --silent test:webkit
if ((${#failed[@]})); then
  echo "web-test: failed in ${failed[*]}" >&2
  exit 1
fi
