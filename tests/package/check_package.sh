#!/usr/bin/env bash
# Installs the kit from BUILD_DIR into a scratch prefix below WORK_DIR, then configures, builds and runs
# the consumer programs (an application and a design-time host) against that prefix alone: the package must carry everything an application needs.
set -euo pipefail
build_dir=$1 consumer_dir=$2 work_dir=$3

rm -rf "$work_dir"
cmake --install "$build_dir" --prefix "$work_dir/prefix" >/dev/null
cmake -S "$consumer_dir" -B "$work_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work_dir/prefix" >/dev/null
cmake --build "$work_dir/build"
"$work_dir/build/consumer"
"$work_dir/build/host" >/dev/null
