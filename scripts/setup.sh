#!/usr/bin/env bash
# Installs what the project needs on a Debian machine (only the packages that are missing), then
# configures and builds the tree into build/. Sourced by run.sh and test.sh.
set -euo pipefail

QZ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QZ_BUILD="${QZ_BUILD:-$QZ_ROOT/build}"

qz_packages=(
  build-essential cmake ninja-build pkg-config git
  openssl libssl-dev
  libgtest-dev libgmock-dev googletest
  libcurl4-openssl-dev
  libpcsclite-dev pcscd vsmartcard-vpcd
)

qz_install_missing() {
  local missing=()
  for p in "${qz_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "Instalando pacotes que faltam: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

qz_build() {
  local generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  if [ ! -f "$QZ_BUILD/CMakeCache.txt" ]; then
    cmake -S "$QZ_ROOT" -B "$QZ_BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE="${QZ_BUILD_TYPE:-RelWithDebInfo}"
  fi
  cmake --build "$QZ_BUILD" --parallel "$(nproc)"
}

qz_install_missing
qz_build
