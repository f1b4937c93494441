#!/usr/bin/env bash
# Builds the model, diagnostics, catalogue, settings and language-server feature tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs them once.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUIVEX_BUILD_BENCH=OFF -DQUIVEX_BUILD_FUZZ=OFF >/dev/null
targets=(quivex_model_tests quivex_diagnostics_tests quivex_catalogue_tests quivex_data_files_tests quivex_settings_store_tests quivex_settings_language_tests quivex_platform_tests quivex_lspfeatures_tests)
cmake --build build-asan --parallel "$(nproc)" --target "${targets[@]}" >/dev/null
# Test programs of other folders are not built here; ctest lists them as NOT_BUILT.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure --timeout 900 -j "$(nproc)" -E '_NOT_BUILT$'
