#!/usr/bin/env bash
# Builds the Debian package from build/ (scripts/build.sh first), installs it
# into this machine with its dependencies, runs the installed quivex from its
# installed place and removes the package again; any failure fails the script.
# Needs root (or sudo), as installing any package does.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
out=build/package
rm -rf "$out"
cpack -G DEB --config build/CPackConfig.cmake -B "$out" >"$out.log" 2>&1 || { cat "$out.log" >&2; exit 1; }
deb=$(ls "$out"/quivex_*.deb)
echo "== $deb"
dpkg-deb --field "$deb" Package Version Depends
work=$(mktemp -d)
cleanup() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q quivex >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
# The program the package put on the PATH, without a display, as on a machine that never ran it.
installed=$(command -v quivex)
[[ $installed == /usr/bin/quivex ]] || { echo "quivex is $installed, not the package's /usr/bin/quivex" >&2; exit 1; }
run() { (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/.config" "$@"); }
run quivex --version
printf '@echo off\r\nset name=world\r\necho hello %%name%%\r\n' >"$work/hello.bat"
run quivex check "$work/hello.bat"
run quivex serial "$work/hello.bat"
cmp "$work/hello.bat" "$work/hello.bat~"
# The window program starts on an X screen with what the package brought and is still running when stopped.
status=0
run xvfb-run -a timeout 8 quivex "$work/hello.bat" "$work/hello.bat~" >"$work/gui.log" 2>&1 || status=$?
[[ $status -eq 124 ]] || { cat "$work/gui.log" >&2; echo "quivex ended with $status instead of running" >&2; exit 1; }
$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q quivex >/dev/null
if dpkg-query -W -f='${Status}' quivex 2>/dev/null | grep -q "ok installed"; then
  echo "the package is still installed" >&2
  exit 1
fi
echo "package: built, installed, ran and removed"
