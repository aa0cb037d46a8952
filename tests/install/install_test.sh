#!/usr/bin/env bash
# usage: install_test.sh BUILD_DIR SOURCE_DIR
# Installs BUILD_DIR into a fresh prefix as a player or a packager would, checks what lands there (the
# programs, the data, a desktop entry, icons and metainfo that validate), plays the installed game headless
# from another working folder, checks which data each kind of program finds, and uninstalls.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
id=org.vellmora.Vellmora
work=$(mktemp -d /tmp/vl_install_XXXXXX)
prefix="$work/my games"  # a space in the path: the desktop entry must quote it, the game must cope
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Installing writes BUILD_DIR/install_manifest.txt: keep the one of a real install from this build folder.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$work/manifest.kept"
cleanup() {
  if [ -f "$work/manifest.kept" ]; then cp "$work/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }

for file in bin/vellmora bin/vellmora-save share/vellmora/Configs share/vellmora/Levels \
            share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png; do
  [ -e "$prefix/$file" ] || fail "the install has no $file"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not validate"
grep -qxF "Exec=\"$prefix/bin/vellmora\"" "$prefix/share/applications/$id.desktop" ||
  fail "the desktop entry's Exec is not the installed program: $(grep '^Exec=' "$prefix/share/applications/$id.desktop")"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" ||
  { cat "$work/appstream.log" >&2; fail "the metainfo does not validate"; }
[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/$id.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the icon is not a PNG"

# Which data each program finds, run from a working folder that has a data/ of its own (a decoy: only a
# program with nowhere better to look may take it). name | binary | VL_DATA_ROOT | the data it must use
copy=$work/data-copy
cp -r "$source/data" "$copy"
mkdir -p "$work/elsewhere/data/Configs"
while IFS='|' read -r name binary root expected; do
  report=$work/$name.json
  (cd "$work/elsewhere" && env -u VL_DATA_ROOT ${root:+VL_DATA_ROOT="$root"} "$binary" --headless --autoplay \
     --seconds 20 --data-dir "$work/$name-save" --report "$report" --quiet) ||
    { fail "$binary (VL_DATA_ROOT=${root:-unset}) exited $?"; continue; }
  found=$(grep -Eo '"dataRoot": "[^"]*"' "$report" | sed 's/.*: "//; s/"$//')
  [ "$found" = "$expected" ] || fail "$binary (VL_DATA_ROOT=${root:-unset}) used the data in '$found', not '$expected'"
  grep -Eq '"levelsBuilt": [1-9]' "$report" || fail "$binary (VL_DATA_ROOT=${root:-unset}) built no level"
done <<TABLE
installed|$prefix/bin/vellmora||$prefix/share/vellmora
overridden|$prefix/bin/vellmora|$copy|$copy
build-tree|$build/vellmora||$source/data
TABLE

"$prefix/bin/vellmora-save" prefs --data-dir "$work/installed-save" >"$work/prefs.json" ||
  fail "the installed vellmora-save cannot read the installed game's preferences"
grep -q '"LicenseAccept"' "$work/prefs.json" || fail "the installed game's preferences lack LicenseAccept"

# --version names the commit the source is at (a build outside git says "unknown").
commit=$(git -C "$source" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
version=$("$prefix/bin/vellmora" --version)
[[ "$version" =~ ^vellmora\ [0-9.]+\ \(commit\ $commit(-dirty)?\)$ ]] ||
  fail "--version says '$version', not the commit $commit"

cmake -DVL_MANIFEST="$manifest" -P "$source/cmake/uninstall.cmake" >"$work/uninstall.log"
left=$(find "$prefix" -type f | head -5)
[ -z "$left" ] || fail "uninstalling left files: $left"
[ ! -e "$prefix/share/vellmora" ] || fail "uninstalling left the folder share/vellmora"

if [ "$failures" -gt 0 ]; then
  echo "install test: $failures failures" >&2
  exit 1
fi
echo "install test: installed, played from $prefix and uninstalled"
