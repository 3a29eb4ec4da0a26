#!/usr/bin/env bash
# Runs a build's test suite on a machine made unlike the developer's, so that no test can
# depend on what is installed there or on the user's environment: the Debian package
# installed (unpacked into a scratch root put first on PATH and, where a mount namespace of
# this run's own can be had, laid over /usr as `dpkg -i` would install it, for this run
# alone), no HOME, no TERM, LANG=C with no LC_ALL, and a TMPDIR other than /tmp.
#
#   scripts/ctest-hermetic.sh BUILD_DIR PACKAGE.deb [ctest arguments...]
set -euo pipefail
build=$(realpath "$1")
deb=$(realpath "$2")
shift 2

root=$(mktemp -d "${TMPDIR:-/tmp}/ballotix-installed.XXXXXX")
# Short: the door's DOS limits (79-character paths, 80-character report lines) bound how long
# a scratch directory the tests' expected texts allow.
tmp=$(mktemp -d /tmp/bxt.XXXXXX)
trap 'rm -rf "$root" "$tmp"' EXIT
# Tests run programs as nobody in scratch directories under TMPDIR: it must be theirs too.
chmod 1777 "$tmp"
chmod 755 "$root"
dpkg-deb -x "$deb" "$root/pkg"
odd=(env -u HOME -u TERM -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE LANG=C
  TMPDIR="$tmp" PATH="$root/pkg/usr/bin:$PATH")

echo "-- $(basename "$deb") on PATH; no HOME, no TERM, LANG=C, TMPDIR=$tmp"
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
  # unshare makes the namespace's mounts private: the machine's /usr is never changed.
  # shellcheck disable=SC2016 # $1 and $@ are the inner shell's.
  unshare --mount -- sh -c '
    if mount -t overlay overlay -o "lowerdir=$1/usr:/usr" /usr 2>/dev/null &&
       [ -x /usr/bin/ballotix ]; then
      echo "-- and installed over /usr, in a mount namespace of this run alone"
    else
      echo "-- no overlay mount here: on PATH alone"
    fi
    shift && exec "$@"' sh "$root/pkg" "${odd[@]}" ctest --test-dir "$build" "$@"
else
  "${odd[@]}" ctest --test-dir "$build" "$@"
fi
