#!/usr/bin/env bash
# Runs one test in a scratch folder made fresh for this run and removed after it. The test's HOME,
# its XDG folders and its temporary folder (TMPDIR) all lie there: nothing it writes reaches the
# shared /tmp, the home of the user running the suite, or the next run.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/nwt-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
# The test user of the private sshd reads the files a test serves from below it.
chmod 755 "$scratch"
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME=$scratch/home TMPDIR=$scratch/tmp XDG_RUNTIME_DIR=$scratch/runtime \
    XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share \
    XDG_CACHE_HOME=$scratch/home/.cache XDG_STATE_HOME=$scratch/home/.local/state
"$@"
