#!/usr/bin/env bash
# Installs everything NWT needs to build, test and run its demo on Debian 12. Idempotent.
set -eu
packages=(
    cmake ninja-build g++ pkg-config make
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-multimedia-dev qt6-webengine-dev qt6-svg-dev
    qt6-tools-dev qt6-l10n-tools libqt6opengl6-dev libssh-dev libquazip1-qt6-dev qtkeychain-qt6-dev
    fonts-liberation xvfb x11-utils xdotool imagemagick openssh-server openssh-client openssh-sftp-server
    ccache socat python3 libreoffice-calc libreoffice-writer poppler-utils clang libclang-rt-14-dev
    inetutils-telnetd gnome-keyring dbus dbus-daemon at-spi2-core libssl-dev openssl libx11-dev dpkg-dev appstream desktop-file-utils xdg-utils shared-mime-info iproute2
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
