#!/usr/bin/env bash
# Installs the Debian packages the game builds and runs with, when any is missing.
# Quiet when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libsqlite3-dev
  nlohmann-json3-dev libstb-dev fonts-dejavu-core libcli11-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  python3  # the include-layering check (scripts/check_layering.py)
  clang-format  # the layout check (scripts/check_format.sh)
  clang-tidy clang-14  # the static checks (scripts/check_tidy.sh) and the fuzz targets
  python3-matplotlib  # the balance report's plots (tools/balance_report.py)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
