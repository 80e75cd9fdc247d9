#!/usr/bin/env bash
# Runs one test in a D-Bus session of its own with an unlocked secret store, as a desktop user has
# one: the saved login password goes there.
set -u
# The store keeps its socket and its keyring below HOME.
mkdir -p "$HOME/.cache" "$HOME/.local/share/keyrings"
exec dbus-run-session -- bash -c '
    printf "%s" nwt-test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
    exec "$@"' bash "$@"
