#!/usr/bin/env bash
# Configures and builds the libFuzzer targets into build-fuzz/ with clang,
# AddressSanitizer, UndefinedBehaviorSanitizer and coverage for every library.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is missing: run scripts/install-deps.sh" >&2
  exit 1
fi
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUIVEX_BUILD_TESTS=OFF -DQUIVEX_BUILD_BENCH=OFF -DQUIVEX_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz --target quivex_fuzz --parallel "$(nproc)"
