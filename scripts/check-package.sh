#!/usr/bin/env bash
# Checks a built Debian package as a SysOp would meet it: the files it holds (documentation in
# /usr/share/doc/ballotix included), no error and no hardening tag from lintian, Depends
# naming the package of every shared library the programs link, an install with dpkg into a scratch root, and the
# installed programs run: `ballotix --version`, and `bloxbull` on the installed demo data,
# whose bulletins must equal the expected ones byte for byte.
#
#   scripts/check-package.sh path/to/ballotix_VERSION_ARCH.deb
set -euo pipefail
deb=$(realpath "$1")
cd "$(dirname "$0")/.."
source_dir=$PWD

fail() {
  echo "package check FAILED: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ballotix-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

programs=(ballotix bloxbull)
# bxsetup belongs in the package as soon as its sources are part of the tree.
[ -f setup/CMakeLists.txt ] && programs+=(bxsetup)
[ -f league/CMakeLists.txt ] && programs+=(bxnet)

echo "-- files in $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$scratch/files"
expected=(/usr/share/ballotix/demo/BALLOTIX.CFG /usr/share/ballotix/demo/BLOXLEV.INF
  /usr/share/doc/ballotix/copyright /usr/share/doc/ballotix/changelog.gz
  /usr/share/doc/ballotix/README.md)
for program in "${programs[@]}"; do
  expected+=("/usr/bin/$program" "/usr/share/man/man1/$program.1.gz")
done
for file in "${expected[@]}"; do
  grep -x "$file" "$scratch/files" >/dev/null || fail "$file is not in the package"
done
grep -E '^/usr/(bin|share/man|share/doc|share/ballotix)/.' "$scratch/files" | grep -v '/$' |
  sed 's/^/   /'
grep -q 'MIT\|Expat' <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/ballotix/copyright) ||
  fail "the copyright file does not carry the licence"

echo "-- lintian --pedantic"
# Errors fail the check, and so does any hardening tag (the programs are built with the
# distribution's hardening); other tags are shown. Its note about running as root is not one.
lintian_status=0
lintian --fail-on error --pedantic --display-info "$deb" >"$scratch/lintian" 2>&1 ||
  lintian_status=$?
grep -v 'running with root privileges' "$scratch/lintian" | sed 's/^/   /' || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"
if grep -q ' hardening-' "$scratch/lintian"; then fail "lintian reports missing hardening"; fi
echo "   lintian: no errors, no hardening tag"

echo "-- install into a scratch root"
root="$scratch/root"
if [ "$(id -u)" -eq 0 ]; then
  # A package database of its own that knows only the packages Depends names, taken from this
  # machine: dpkg then checks that Depends can be met here, and installs as on a real system.
  admin="$root/var/lib/dpkg"
  mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
  : >"$admin/status"
  depends=$(dpkg-deb -f "$deb" Depends)
  for package in $(echo "$depends" | tr ',' '\n' | sed 's/(.*//; s/|.*//; s/ //g'); do
    dpkg-query -s "$package" >>"$admin/status" || fail "Depends names $package, not installed here"
    echo >>"$admin/status"
    arch=$(dpkg-query -W -f='${Architecture}' "$package")
    touch "$admin/info/$package.list" "$admin/info/$package:$arch.list"
  done
  dpkg --root="$root" --log=/dev/null --no-triggers -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log"; fail "dpkg -i into the scratch root"; }
  dpkg --root="$root" -s ballotix | grep -q '^Status: install ok installed' ||
    fail "dpkg does not list ballotix as installed in the scratch root"
  echo "   dpkg -i: installed ($(dpkg --root="$root" -s ballotix | grep '^Version:'))"
else
  dpkg-deb -x "$deb" "$root"
  echo "   not root: unpacked with dpkg-deb -x"
fi
for program in "${programs[@]}"; do
  [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program was not installed"
done

echo "-- Depends covers every shared library linked"
depends=$(dpkg-deb -f "$deb" Depends)
echo "   Depends: $depends"
for program in "${programs[@]}"; do
  for soname in $(readelf -d "$root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # Whole pipelines, no early exits: under pipefail a reader that stops early fails them.
    path=$(ldconfig -p | awk -v lib="$soname" '$1 == lib && !found {print $NF; found = 1}')
    [ -n "$path" ] || fail "$program links $soname, which this machine does not have"
    owner=""
    for candidate in "$path" "$(realpath "$path")" "${path#/usr}" "/usr${path#/usr}"; do
      owner=$(dpkg-query -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p') || owner=""
      if [ -n "$owner" ]; then break; fi
    done
    [ -n "$owner" ] || fail "no package owns $path ($soname)"
    echo "$depends" | tr ',' '\n' | sed 's/(.*//; s/ //g' | grep -x "$owner" >/dev/null ||
      fail "$program links $soname of $owner, which Depends does not name"
    echo "   $program: $soname from $owner"
  done
done

echo "-- the installed programs run"
version=$("$root/usr/bin/ballotix" --version)
[ "$version" = "ballotix $(dpkg-deb -f "$deb" Version)" ] || fail "ballotix --version said '$version'"
echo "   ballotix --version: $version"
"$root/usr/bin/bloxbull" --version >/dev/null || fail "bloxbull --version"
out="$scratch/bulletins"
mkdir "$out"
# Run as a SysOp would, in the installed (read-only to a SysOp) demo directory.
(cd "$root/usr/share/ballotix/demo" &&
  "$root/usr/bin/bloxbull" BALLOTIX.CFG "$out/BULLETIN.TXT" "$out/BULLETIN.ANS" \
    >"$scratch/bloxbull.out" 2>"$scratch/bloxbull.err") || fail "bloxbull exited $?"
[ -s "$scratch/bloxbull.err" ] && { cat "$scratch/bloxbull.err"; fail "bloxbull wrote errors"; }
grep -q 'Done!$' "$scratch/bloxbull.out" || fail "bloxbull did not say Done!"
for bulletin in BULLETIN.TXT BULLETIN.ANS; do
  cmp "$out/$bulletin" "tests/bulletin/data/demo/$bulletin" ||
    fail "the installed bloxbull's $bulletin differs from the expected one"
done
echo "   bloxbull on the installed demo data: both bulletins as expected"

echo "-- the installed manual pages render without warnings"
for program in "${programs[@]}"; do
  page="$root/usr/share/man/man1/$program.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; fail "man -l $program.1.gz warns"; }
done
echo "   man -l: ${programs[*]}"
echo "-- package check passed: $source_dir"
