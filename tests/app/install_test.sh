#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays a scenario with the installed busline-sim,
# with no variable pointing at the data: the installed game must find its own. Then a damaged
# installed levels file must be the one reported, which shows the source tree is not read.
#
#   install_test.sh BUILD_DIR SCENARIO
set -uo pipefail
build=$1 scenario=$2
# A space and a percent sign in the prefix: the launcher entry must still start the program.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/busline install %u.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install failed"; exit 1; }

for f in bin/busline bin/busline-sim share/busline/levels.json share/busline/fonts/DejaVuSans.ttf \
         share/applications/busline.desktop share/icons/hicolor/256x256/apps/busline.png \
         share/icons/hicolor/512x512/apps/busline.png; do
  [ -s "$prefix/$f" ] || fail "$f was not installed"
done
for size in 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/busline.png
  # The PNG signature, then the width and height of its header.
  header=$(od -An -tx1 -N24 "$png" 2>/dev/null | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "the ${size} px icon is no PNG"
  [ "$((16#${header:32:8}))x$((16#${header:40:8}))" = "${size}x${size}" ] || fail "the ${size} px icon is not ${size} x ${size}"
done
desktop=$prefix/share/applications/busline.desktop
# Quoted as one argument, the percent sign doubled so that it is no field code.
grep -qxF "Exec=\"${prefix//%/%%}/bin/busline\"" "$desktop" || fail "the desktop entry does not start $prefix/bin/busline: $(grep Exec= "$desktop")"
[ ! -e "$build/busline.desktop" ] && [ ! -e "$build/apps/busline.desktop" ] || fail "the install left busline.desktop among the build's files"
grep -qx "Icon=busline" "$desktop" || fail "the desktop entry names no busline icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
fi

clean_env=(env -u BUSLINE_ASSETS_DIR -u BUSLINE_FONT -u BUSLINE_DATA_DIR "HOME=$prefix/home")
"${clean_env[@]}" "$prefix/bin/busline-sim" "$scenario" || fail "the installed busline-sim did not play $scenario"
"${clean_env[@]}" "$prefix/bin/busline" --help | grep -q "$prefix/home/.local/share/busline/prefs.db" ||
  fail "the installed busline's --help does not name the store under HOME"

echo '{}' > "$prefix/share/busline/levels.json"
out=$("${clean_env[@]}" "$prefix/bin/busline-sim" "$scenario" 2>&1)
status=$?
[ $status -eq 2 ] || fail "a damaged installed levels file gave status $status, not 2"
grep -q "$prefix/share/busline/levels.json" <<< "$out" || fail "the installed game did not read its own levels file: $out"

[ $failed -eq 0 ] && echo "install: the installed game found its own data"
exit $failed
