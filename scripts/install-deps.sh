#!/usr/bin/env bash
# Installs every Debian package Quivex needs to build, test and run; clang with
# its runtime libraries (libFuzzer, the sanitizers) and llvm-symbolizer for the
# fuzz targets.
# Idempotent: prints nothing and touches nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  libqscintilla2-qt6-dev
  libpugixml-dev libcurl4-openssl-dev zlib1g-dev libssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  g++-mingw-w64-x86-64
  wine wine64
  zip unzip poppler-utils unrtf python3-jsonschema
  desktop-file-utils appstream shared-mime-info dpkg-dev
  neovim
  clang libclang-rt-dev llvm clang-format
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q >/dev/null
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
