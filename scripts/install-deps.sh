#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -eu
need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
command -v g++ >/dev/null 2>&1 || need+=(g++)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ ${#need[@]} -eq 0 ] || "$(dirname "$0")/apt-install.sh" "${need[@]}"
