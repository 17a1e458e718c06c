#!/bin/sh
# Installs the Debian packages the build, the tests and the pictures need. As root it installs
# what is missing; otherwise it prints the one command that would.
set -eu

PACKAGES="cmake g++ make pkg-config googletest libgtest-dev libbenchmark-dev \
libfreetype-dev libfontconfig-dev fontconfig fonts-liberation2 libcairo2-dev zlib1g-dev libexpat1-dev"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing
