#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. With --asan, under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
if [ "${1:-}" = "--asan" ]; then
  preset=asan
fi
bash tools/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
