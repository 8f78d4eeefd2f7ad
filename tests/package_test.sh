#!/usr/bin/env bash
# The Debian package, as scripts/package builds it into a scratch folder:
# lintian finds no errors or warnings in it; unpacked with dpkg-deb -x into a
# scratch root it holds exactly the files a package of the game should, and
# its program, started from there and by the menu entry's command, names
# this version.
#
#   tests/package_test.sh <source folder> <scratch build folder> <version>
set -euo pipefail
source_dir=$1
build=$2
version=$3
fail() { echo "package test: FAILED: $1" >&2; exit 1; }

deb=$("$source_dir/scripts/package" "$build") || fail "scripts/package failed"
[ "$(basename "$deb")" = "lcdrive_${version}_$(dpkg --print-architecture).deb" ] || fail "the package is named $deb"

if command -v lintian >/dev/null; then
  findings=$(lintian --fail-on none "$deb" 2>/dev/null)
  echo "$findings"
  ! grep -E '^[EW]: ' <<<"$findings" >/dev/null || fail "lintian reports errors or warnings"
else
  echo "lintian is not installed (scripts/setup test installs it): the package is not linted"
fi

fields=$(dpkg-deb -f "$deb" Package Version Section Architecture Depends)
for field in "Package: lcdrive" "Version: $version" "Section: games"; do
  grep -qx "$field" <<<"$fields" || fail "no '$field' in the control file: $fields"
done
grep -Eq '^Depends: .*libc6 .*libsdl-image1\.2' <<<"$fields" || fail "the dependencies miss the libraries it links: $fields"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
id=io.github.lcdrive.lcdrive
expected=(
  usr/games/lcdrive
  usr/share/applications/$id.desktop
  usr/share/doc/lcdrive/changelog.gz
  usr/share/doc/lcdrive/copyright
  usr/share/man/man6/lcdrive.6.gz
  usr/share/metainfo/$id.metainfo.xml
)
for size in 16 32 48 64 128 256 512; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
held=$(cd "$root" && find . ! -type d -printf '%P\n' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$held" = "$wanted" ] || fail "the package holds other files than expected:
$(diff <(echo "$wanted") <(echo "$held"))"

[ -x "$root/usr/games/lcdrive" ] || fail "usr/games/lcdrive is not a program"
first_line=$("$root/usr/games/lcdrive" --version | head -n 1)
[ "$first_line" = "lcdrive $version" ] || fail "the unpacked program says '$first_line'"
# The menu entry names the program without a folder: with /usr/games on the
# PATH, as Debian's PATH has it, its command starts this program.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
[ "${exec_line%% *}" = lcdrive ] || fail "the menu entry starts '$exec_line', not lcdrive from the PATH"
from_menu=$(PATH="$root/usr/games:/usr/bin:/bin" $exec_line --version | head -n 1)
[ "$from_menu" = "lcdrive $version" ] || fail "the menu entry's command, from /usr/games, says '$from_menu'"
zcat "$root/usr/share/doc/lcdrive/changelog.gz" | head -n 1 | grep -qF "lcdrive ($version) " ||
  fail "the changelog does not start with this version"
grep -q '^License: Expat$' "$root/usr/share/doc/lcdrive/copyright" || fail "the copyright file names no licence"
echo "the package holds the ${#expected[@]} files expected, and its program is lcdrive $version"
