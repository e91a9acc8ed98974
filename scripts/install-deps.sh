#!/usr/bin/env bash
# Installs every Debian 12 package Quillnest needs to build, run and test.
# Only packages that are missing are installed; sudo is used when not root.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config git clang-format
  # Qt and friends
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev qcoro-qt6-dev
  qtkeychain-qt6-dev libquazip1-qt6-dev libqt6opengl6-dev libgl-dev
  # C libraries
  libsqlite3-dev libcurl4-gnutls-dev libetpan-dev libgmime-3.0-dev libbrotli-dev
  libxlsxwriter-dev libgsf-1-dev libsodium-dev libcpp-httplib-dev libssl-dev
  # fonts embedded in the executable
  fonts-inter fonts-manrope
  # colour emoji for the marks of habit milestones and goal categories
  fonts-noto-color-emoji
  # virtual display for headless machines
  xvfb xauth
  # tests and benchmarks
  libbenchmark-dev dovecot-imapd python3-aiosmtpd openssl dbus gnome-keyring
  libsecret-tools
  # workbook import/export tests: openpyxl and xlwt write real .xlsx/.xls files
  python3-openpyxl python3-xlwt
  # and libgsf's introspection data repacks .xls files the ways other programs do
  gir1.2-gsf-1 python3-gi
  # packaging: .deb dependencies, launcher entry and metadata checks
  dpkg-dev file desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
