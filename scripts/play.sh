#!/usr/bin/env bash
# Builds the game and runs it: a window where there is a display, otherwise a headless run
# that prints a summary and writes a screenshot.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" release
game="$here/build/release/blockpuzzle"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
echo "play: no display found; running headless (screenshot: $here/build/screenshot.png)"
exec "$game" --headless --frames 600 --screenshot "$here/build/screenshot.png" "$@"
