#!/usr/bin/env bash
# The Debian package as a player gets it: made by CPack from the build in $1, unpacked into a
# temporary root, and the program run from there headless to the main menu, on the content it
# brought; its desktop entry names a program and an icon it carries; lintian finds no errors.
set -euo pipefail
build=${1:?usage: package-test.sh BUILD_DIR}
for tool in cpack dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "package test: $tool is missing; tools/setup.sh installs it"; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tiltline-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
version=$(grep -o 'set(CPACK_PACKAGE_VERSION "[^"]*")' "$build/CPackConfig.cmake" | cut -d'"' -f2)
deb="$work/out/tiltline_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/games/tiltline"
[ "$("$program" --version)" = "tiltline $version" ] || fail "--version says '$("$program" --version)', not 'tiltline $version'"

# Headless from the unpacked root to the main menu.
env -u TILTLINE_ASSETS "$program" --headless --seconds 4 --data-dir "$work/data" --dump "$work/dump.json" ||
  fail "the unpacked program did not run"
grep -q '"scene": "MainMenu"' "$work/dump.json" || fail "the run did not reach the main menu: $(cat "$work/dump.json")"
# ... and on the content it brought: without its main menu, it misses that very file.
rm "$root/usr/share/tiltline/scenes/MainMenu.json"
if out=$(env -u TILTLINE_ASSETS "$program" --headless --frames 2 --scene MainMenu --data-dir "$work/data" 2>&1); then
  fail "the program ran without the unpacked main menu, so it read content from elsewhere"
fi
grep -qF "$root/usr/share/tiltline/scenes/MainMenu.json" <<<"$out" || fail "it did not look for the unpacked content: $out"

# The desktop entry starts a program the package has and shows an icon it has.
entry="$root/usr/share/applications/tiltline.desktop"
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$root/usr/games/$exec" ] || fail "the desktop entry starts '$exec', which the package does not carry in /usr/games"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the desktop entry's icon '$icon' is not in the package"

# Lintian: no errors; its warnings are shown.
status=0
findings=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$findings" || true
[ "$status" -eq 0 ] || fail "lintian found errors"
echo "package test: $(basename "$deb") installs, starts and passes lintian"
