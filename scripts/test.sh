#!/usr/bin/env bash
# Builds everything and runs the whole test suite through CTest.
# Usage: scripts/test.sh [PRESET]   (release by default; debug and asan also work)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}
"$here/scripts/setup.sh" "$preset"
cd "$here"
ctest --preset "$preset" -j "$(nproc)"
