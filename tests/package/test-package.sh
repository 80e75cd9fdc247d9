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
# nwt loads its web engine's windows and its sound player from the modules beside it; their
# libraries are the package's dependencies as well.
[ -f "$ROOT/usr/lib/nwt/nwt_webparts.so" ] || fail "the web parts module is missing beside nwt"
grep -q libqt6webenginecore6 <<<"$depends" || fail "the web engine is not declared: $depends"
[ -f "$ROOT/usr/lib/nwt/nwt_sound.so" ] || fail "the sound module is missing beside nwt"
grep -q libqt6multimedia6 <<<"$depends" || fail "QtMultimedia is not declared: $depends"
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
kill "$NWT_PID"; wait "$NWT_PID" 2>/dev/null || true
NWT_PID=

# The installed program as a normal user meets it on the X server: a fresh home and nothing that
# points its folders elsewhere. It logs into the user's state folder (the program folder belongs to
# the package manager), leaves updates to the package manager, explains a missing remote-support
# program, keeps its position when left with Cancel, and logs no listener error that did not happen.
[ -f "$ROOT/usr/lib/nwt/package-install" ] || fail "the package does not mark itself as a package install"
if [ -z "${DISPLAY:-}" ]; then echo "no X server: the user's session is left out"; exit 0; fi
USER_HOME=$SCRATCH/user
SETTINGS="$USER_HOME/.local/share/QUENDA/NWT - Quenda Desktop Client/.nwt"
mkdir -p "$SETTINGS" "$USER_HOME/tmp"
# The user ticked "Debug" in an earlier session.
printf 'debugNWT=yes\n' >"$SETTINGS/settings-local.ini"
# The session's runtime folder: without one Qt would make a fixed one in the shared /tmp.
RUNTIME=${XDG_RUNTIME_DIR:-$SCRATCH/runtime}
mkdir -p -m 700 "$RUNTIME"
user_nwt() {
    (cd "$USER_HOME" && exec env -i PATH="$PATH" HOME="$USER_HOME" DISPLAY="$DISPLAY" TMPDIR="$USER_HOME/tmp" \
        XDG_RUNTIME_DIR="$RUNTIME" \
        QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox "$ROOT/usr/bin/nwt" "$@")
}
window() { xdotool search --sync --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -1; }
user_nwt -p "$PORT" -squish >"$SCRATCH/user.log" 2>&1 &
NWT_PID=$!
LOGIN=$(timeout 30 bash -c "$(declare -f window); window $NWT_PID 'NWT - Quenda Desktop Client'") \
    || { cat "$SCRATCH/user.log"; fail "no login window"; }
xdotool windowfocus --sync "$LOGIN"; sleep 0.5
xdotool windowmove --sync "$LOGIN" 123 77; sleep 0.5

# "Debug" is on: a connection attempt begins the log, in ~/.local/state/nwt/logs.
xdotool type --delay 20 "anna"; xdotool key Tab; xdotool type --delay 20 "geheim"; xdotool key Return; sleep 2
LOG=$USER_HOME/.local/state/nwt/logs/NWT.log
grep -q "Begin log NWT messages" "$LOG" 2>/dev/null || { cat "$SCRATCH/user.log"; fail "no log in $LOG"; }
[ ! -e "$ROOT/usr/lib/nwt/logs" ] || fail "the package install wrote logs into its program folder"
# Whatever the failed connection showed is answered.
for w in $(xdotool search --onlyvisible --pid "$NWT_PID" --name "." 2>/dev/null); do
    [ "$w" = "$LOGIN" ] || { xdotool windowfocus --sync "$w"; xdotool key Return; sleep 0.3; }
done
xdotool windowfocus --sync "$LOGIN"; sleep 0.5

# "Search for Update": one notice that the package manager brings updates; no updater.
xdotool key alt+o; sleep 0.5; xdotool key s
NOTICE=$(timeout 20 bash -c "$(declare -f window); window $NWT_PID 'NWT Update'") || fail "no update notice"
grep -q "updates come through the system's package manager" "$LOG" || fail "the update search did not stop: $(cat "$LOG")"
[ ! -e "$USER_HOME/tmp/NWT_UPDATE" ] || fail "the updater was prepared in a package install"
xdotool windowfocus --sync "$NOTICE"; xdotool key F12; sleep 0.5
xdotool windowfocus --sync "$LOGIN"; sleep 0.5

# "&QuickSupport" without a remote-support program on this platform: a notice naming the setting.
xdotool key alt+h; sleep 0.5; xdotool key q
NOTICE=$(timeout 20 bash -c "$(declare -f window); window $NWT_PID 'QuickSupport'") || fail "no remote-support notice"
grep -q "could not be started" "$LOG" || fail "the failed start of the remote-support program is not logged"
xdotool windowfocus --sync "$NOTICE"; xdotool key F12; sleep 0.5

# Left with Cancel (Escape), NWT keeps its position.
xdotool windowfocus --sync "$LOGIN"; sleep 0.5
xdotool key Escape
for _ in $(seq 1 50); do kill -0 "$NWT_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$NWT_PID" 2>/dev/null && fail "Cancel did not end NWT"
NWT_PID=
grep -qx 'posX=123' "$SETTINGS/settings.ini" && grep -qx 'posY=77' "$SETTINGS/settings.ini" \
    || fail "position not saved on Cancel: $(cat "$SETTINGS/settings.ini" 2>/dev/null)"

# A listener that works logs no error line (port 1350 may be another program's, which is a real
# error with its text); a second NWT finds the port taken and logs why.
grep -qE 'serverError\(\): *$' "$SCRATCH/user.log" "$LOG" && fail "a listener error without a text was logged"
user_nwt -p "$PORT" -squish >"$SCRATCH/first.log" 2>&1 &
NWT_PID=$!
timeout 30 bash -c "$(declare -f window); window $NWT_PID 'NWT - Quenda Desktop Client'" >/dev/null || fail "NWT did not start again"
timeout 8 bash -c "cd '$USER_HOME' && exec env -i PATH='$PATH' HOME='$USER_HOME' XDG_RUNTIME_DIR='$RUNTIME' \
    QT_QPA_PLATFORM=offscreen '$ROOT/usr/bin/nwt' -p '$PORT' -squish" >"$SCRATCH/second.log" 2>&1 || true
grep -q "serverError(): .*in use" "$SCRATCH/second.log" || fail "the taken port was not logged with its error: $(cat "$SCRATCH/second.log")"
echo "as a user: log in $LOG, the update search and the remote support explained, the position kept"
