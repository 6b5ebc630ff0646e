#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset default >/dev/null
# The game alone: the tests and benchmarks are built by tools/test.sh.
cmake --build --preset default --target virel
exec ./build/default/app/virel "$@"
