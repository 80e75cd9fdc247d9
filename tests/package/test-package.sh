#!/usr/bin/env bash
# Builds the .deb with cpack, unpacks it into a scratch root (as dpkg would install it, without
# touching this machine) and checks what a user gets: the programs, the desktop entry, the icon,
# valid AppStream metadata, the declared dependencies, and an installed nwt that starts and answers
# the handshake of a 4GL program.
set -euo pipefail
BUILD=$1
SCRATCH=$(mktemp -d)
NWT_PID=
cleanup() {
    if [ -n "$NWT_PID" ]; then kill "$NWT_PID" 2>/dev/null || true; wait "$NWT_PID" 2>/dev/null || true; fi
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$SCRATCH/out" >"$SCRATCH/cpack.log" 2>&1) || { cat "$SCRATCH/cpack.log"; fail "cpack"; }
DEB=$(ls "$SCRATCH"/out/nwt_*_amd64.deb 2>/dev/null | head -1)
[ -f "$DEB" ] || fail "no package built"

depends=$(dpkg-deb -f "$DEB" Depends)
for dependency in libqt6widgets6 libqt6network6 libssh-4 libquazip1-qt6-1 libqt6keychain1 libssl3 qt6-qpa-plugins; do
    grep -q "$dependency" <<<"$depends" || fail "dependency $dependency not declared: $depends"
done

ROOT=$SCRATCH/root
dpkg-deb -x "$DEB" "$ROOT"
for file in usr/lib/nwt/nwt usr/lib/nwt/update usr/lib/nwt/demo-runtime; do
    [ -x "$ROOT/$file" ] || fail "$file missing or not executable"
done
[ "$(readlink "$ROOT/usr/bin/nwt")" = ../lib/nwt/nwt ] || fail "usr/bin/nwt does not lead to the program"
[ -f "$ROOT/usr/share/icons/hicolor/64x64/apps/de.quenda.nwt.png" ] || fail "icon missing"
desktop=$ROOT/usr/share/applications/de.quenda.nwt.desktop
grep -qx 'Exec=nwt' "$desktop" || fail "desktop entry does not start nwt"
grep -qx 'Icon=de.quenda.nwt' "$desktop" || fail "desktop entry names another icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop entry invalid"; fi
appstreamcli validate --no-net "$ROOT/usr/share/metainfo/de.quenda.nwt.metainfo.xml" >"$SCRATCH/appstream.log" 2>&1 \
    || { cat "$SCRATCH/appstream.log"; fail "AppStream metadata invalid"; }

# The installed program, started through the link on the PATH, in a home of its own.
HOME_DIR=$SCRATCH/home
mkdir -p "$HOME_DIR/settings" "$HOME_DIR/work"
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$HOME_DIR/work" && HOME=$HOME_DIR XDG_CONFIG_HOME=$HOME_DIR/config NWT_SETTINGS_DIR=$HOME_DIR/settings \
    NWT_LOG_DIR=$HOME_DIR/logs TMPDIR=$HOME_DIR QT_QPA_PLATFORM=offscreen \
    exec "$ROOT/usr/bin/nwt" -p "$PORT" -squish >"$SCRATCH/nwt.log" 2>&1) &
NWT_PID=$!
answer=$(python3 - "$PORT" <<'PY'
import socket, sys, time
port = int(sys.argv[1])
deadline = time.time() + 30
while True:
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=5)
        break
    except OSError:
        if time.time() > deadline:
            print("no connection")
            sys.exit(0)
        time.sleep(0.2)
s.sendall(b"PROTOCOL?\n")
s.settimeout(20)
data = b""
while not data.endswith(b"\n"):
    chunk = s.recv(100)
    if not chunk:
        break
    data += chunk
print(data.decode().strip())
PY
)
[ "$answer" = "UIVERSION 1.0" ] || { cat "$SCRATCH/nwt.log"; fail "installed nwt answered: $answer"; }
grep -q "/usr/lib/nwt" <<<"$(readlink -f /proc/$NWT_PID/exe)" || fail "the running nwt is not the installed one"
echo "package $(basename "$DEB") installs and its nwt answers the handshake"
