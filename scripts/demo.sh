#!/usr/bin/env bash
# Builds mavo-sim and runs the demo firmware on device "52"; its serial output goes to the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${MAVO_DEMO_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAVO_BUILD_TESTS=OFF -DMAVO_BUILD_BENCH=OFF >&2
cmake --build "$build" -j "$(nproc)" --target mavo-sim demo_firmware >&2
"$build/mavo-sim" --params "-P52" --xtal 11059200 "$build/examples/demo.hex" "$@"
