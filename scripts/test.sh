#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The tests run as on a machine that has never run Quivex or wine: a new, empty home and wine folder.
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
mkdir -p "$fresh/home"
HOME="$fresh/home" WINEPREFIX="$fresh/wine" XDG_CONFIG_HOME="$fresh/home/.config" \
  ctest --test-dir build --output-on-failure --timeout 900 -j "$(nproc)"
