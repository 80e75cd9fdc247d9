#!/usr/bin/env bash
# Runs the tests of one build folder with ctest; further arguments go to ctest.
#   run-tests.sh BUILD [ctest arguments...]
# The tests labelled "root" need root for their peers (a system user that the private sshd or
# telnetd logs in by password); every other test must pass for an unprivileged user.
# - Not root: the tests labelled "root" are left out.
# - Root with NWT_TEST_USER set (CI): every other test runs as that unprivileged user, created when
#   missing and given the build folder, so a test that writes outside its own folders fails; then
#   the tests labelled "root" run as root.
# - Root without NWT_TEST_USER: every test runs as root.
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
cd "$build"
if [ "$(id -u)" -ne 0 ]; then
    echo "Running as $(id -un): the tests labelled \"root\" are left out (run them as root: cd $build && ctest -L '^root\$')."
    exec ctest -LE '^root$' "$@"
fi
if [ -z "${NWT_TEST_USER:-}" ]; then
    exec ctest "$@"
fi
if ! id "$NWT_TEST_USER" >/dev/null 2>&1; then
    useradd --create-home --shell /bin/bash "$NWT_TEST_USER"
fi
chown -R "$NWT_TEST_USER": .
# A checkout below a private folder (root's home, say) is made reachable, not readable: the test user
# gets the right to pass through each folder above the checkout that it could not pass through.
for top in "$PWD" "$checkout"; do
    dir=$top
    while [ "$dir" != / ]; do
        dir=$(dirname "$dir")
        if ! runuser -u "$NWT_TEST_USER" -- test -x "$dir"; then
            echo "Letting $NWT_TEST_USER pass through $dir (mode o+x) to reach $top."
            chmod o+x "$dir"
        fi
    done
done
if ! runuser -u "$NWT_TEST_USER" -- test -r "$PWD/CTestTestfile.cmake" -a -x "$(dirname "$(command -v ctest)")"; then
    echo "$NWT_TEST_USER cannot reach $PWD: the checkout must be readable by every user." >&2
    exit 1
fi
rc=0
echo "Tests as $NWT_TEST_USER (unprivileged):"
runuser -u "$NWT_TEST_USER" -- env TMPDIR=/tmp ctest -LE '^root$' "$@" || rc=$?
echo "Tests labelled \"root\", as root:"
ctest -L '^root$' "$@" || rc=$?
exit $rc
