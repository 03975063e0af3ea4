#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need. Safe to run again.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  clang-format clang-tidy
  libprotobuf-dev protobuf-compiler
  libtinyxml2-dev libtinyxml-dev libminizip-dev zlib1g-dev
  librtmp-dev libssl-dev libcurl4-openssl-dev
  librtaudio-dev
  libavcodec-dev libavformat-dev libavdevice-dev libavutil-dev libswscale-dev libswresample-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev
  fonts-wqy-microhei fonts-noto-color-emoji fontconfig libfontconfig-dev
  # tests and tools
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils libxdamage-dev openssl unzip
  openbox  # a window manager on the test display: the boss key and the setup pages under one
  nginx libnginx-mod-rtmp pulseaudio pulseaudio-utils ffmpeg mpv
  python3 python3-pil python3-yaml
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=600 -o Acquire::Retries=3)
$SUDO apt-get "${apt_opts[@]}" update -q
$SUDO apt-get "${apt_opts[@]}" install -y -q --no-install-recommends "${missing[@]}"
