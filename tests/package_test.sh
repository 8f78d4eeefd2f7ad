#!/usr/bin/env bash
# The Debian package, as scripts/package builds it into a scratch folder:
# lintian finds no errors or warnings in it; unpacked with dpkg-deb -x into a
# scratch root it holds exactly the files a package of the game should, and
# its program, started from there and by the menu entry's command with root's
# PATH (which has no /usr/games), names this version. Built again, a second
# later, the package is the same, byte for byte, and no time in it is later
# than the last commit's.
#
#   tests/package_test.sh <source folder> <scratch build folder> <version>
set -euo pipefail
source_dir=$1
build=$2
version=$3
fail() { echo "package test: FAILED: $1" >&2; exit 1; }

deb=$("$source_dir/scripts/package" "$build") || fail "scripts/package failed"
built_at=$(date +%s)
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
# The menu entry names the program by the path the package puts it at, so
# that it starts for root too, whose PATH has no /usr/games; and it names the
# window's class, so that a dock shows the running game as its launcher.
entry=$root/usr/share/applications/$id.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = /usr/games/lcdrive ] || fail "the menu entry starts '$exec_line', not /usr/games/lcdrive"
from_menu=$(env -i HOME=/root USER=root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  "$root$exec_line" --version | head -n 1)
[ "$from_menu" = "lcdrive $version" ] || fail "the menu entry's command, with root's PATH, says '$from_menu'"
grep -qx 'StartupWMClass=lcdrive' "$entry" || fail "the menu entry names no window class lcdrive"
zcat "$root/usr/share/doc/lcdrive/changelog.gz" | head -n 1 | grep -qF "lcdrive ($version) " ||
  fail "the changelog does not start with this version"
grep -q '^License: Expat$' "$root/usr/share/doc/lcdrive/copyright" || fail "the copyright file names no licence"

# Reproducible: no time in the package later than the last commit's, and a
# second build, once the clock has passed the second of the first (the times
# a tar file keeps), the same bytes.
if epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null); then
  newest=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{print $4 " " $5}' | sort | tail -n 1)
  [ "$(date -u -d "$newest" +%s)" -le "$epoch" ] ||
    fail "the package holds a time, $newest, later than the last commit's, $(date -u -d "@$epoch" '+%F %T')"
fi
cp "$deb" "$build/first.deb"
for _ in $(seq 20); do
  [ "$(date +%s)" -gt "$built_at" ] && break
  sleep 0.1
done
"$source_dir/scripts/package" "$build" >/dev/null || fail "scripts/package failed the second time"
cmp "$build/first.deb" "$deb" || fail "two builds of the package differ:
$(diff <(dpkg-deb --fsys-tarfile "$build/first.deb" | tar -tv --full-time) <(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time))"
rm -f "$build/first.deb"
echo "the package holds the ${#expected[@]} files expected, its program is lcdrive $version, and two builds are the same bytes"
