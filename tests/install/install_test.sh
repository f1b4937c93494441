#!/usr/bin/env bash
# install_test.sh BUILD: installs BUILD into a new prefix and checks what a
# desktop and a user get there; every fault found is named, then it fails.
set -uo pipefail
build=${1:?usage: install_test.sh BUILD}
id=example.quenmark.Quivex
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# A build of only some targets (the sanitized tests) has no program to install: the test is skipped there.
[[ -x $build/app/quivex && -f $build/app/BatStub.sfx ]] || { echo "quivex is not built in $build" >&2; exit 77; }
for tool in desktop-file-validate appstreamcli update-mime-database; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }

# Everything the portable application folder holds is installed under share/quivex, byte for byte.
[[ -x $prefix/bin/quivex ]] || fail "bin/quivex is not installed"
while IFS= read -r -d '' f; do
  rel=${f#"$build/app/"}
  [[ $rel == quivex ]] && continue
  cmp -s "$f" "$prefix/share/quivex/$rel" || fail "share/quivex/$rel differs from the application folder's or is missing"
done < <(find "$build/app" -type f -print0)
[[ -f $prefix/share/quivex/Language/Commands.xml ]] || fail "no command set in share/quivex/Language"
[[ -e $prefix/bin/BatStub.sfx || -e $prefix/bin/Language ]] && fail "data files lie beside the installed program"

# The desktop files pass their validators and agree with each other and with what is installed.
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
[[ $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop") == quivex ]] || fail "the desktop entry does not start quivex"
[[ $(sed -n 's/^Icon=//p' "$desktop") == "$id" ]] || fail "the desktop entry names another icon"
[[ -f $prefix/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ "${w:-0}x${h:-0}" == "${size}x${size}" ]] || fail "the ${size}x${size} icon is ${w:+${w}x$h}${w:-missing}"
done
# The MIME package builds into a database that gives .bat and .cmd files the type the desktop entry opens.
update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log" >&2; fail "update-mime-database rejects the MIME package"; }
types=$(sed -n 's/^MimeType=//p' "$desktop")
for pattern in '*.bat' '*.cmd'; do
  type=$(awk -F: -v p="$pattern" '$3 == p {print $2}' "$prefix/share/mime/globs2")
  [[ -n $type && ";$types" == *";$type;"* ]] || fail "$pattern has the type '$type', which the desktop entry (MimeType=$types) does not open"
done

# The installed program answers without a display, settings or data beside it, and finds its data in share/quivex.
run() { (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$@"); }
mkdir -p "$work/home"
version=$(run "$prefix/bin/quivex" --version) || fail "quivex --version failed"
[[ $version =~ ^quivex\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "quivex --version printed '$version'"
printf '@echo off\r\ncopy a.txt b.txt\r\necho done\r\n' >"$work/a.bat"
run "$prefix/bin/quivex" serial --normalise "$work/a.bat" || fail "the installed quivex found no command set in share/quivex"
cmp -s "$work/a.bat" "$work/a.bat~" || fail "serial wrote another text"
run "$prefix/bin/quivex" compile "$work/a.bat" --output "$work/a.exe" || fail "the installed quivex found no BatStub.sfx in share/quivex"
[[ $(head -c 2 "$work/a.exe" 2>/dev/null) == MZ ]] || fail "the compiled package is no Windows program"
run "$prefix/bin/quivex" check "$work/a.bat" || fail "quivex check failed on a clean script"
# The same program alone, with no data beside it nor in ../share/quivex, says so instead of going on.
mkdir -p "$work/alone/bin" && cp "$prefix/bin/quivex" "$work/alone/bin/"
run "$work/alone/bin/quivex" serial "$work/a.bat" 2>"$work/alone.err" && fail "a program without data still ran serial"
grep -q "no command set found in $work/alone/bin/Language" "$work/alone.err" || fail "without data: $(cat "$work/alone.err")"

if ((failures > 0)); then
  echo "install layout: $failures faults" >&2
  exit 1
fi
echo "install layout: everything installed and found"
