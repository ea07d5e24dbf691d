#!/usr/bin/env bash
# What a Windows user downloads (./dev package-windows), in build/windows/package/:
#   Colvexa-1.0-windows-x64.zip   the single program, which needs only Windows' own DLLs
#   Colvexa-1.0-setup.exe         an installer made with NSIS: Program Files, a Start-menu
#                                 entry and an uninstaller ("Colvexa-1.0-setup.exe /S" is silent)
#   SHA256SUMS                    the SHA-256 of both, for checking a download
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

say() { printf '\033[1m==> %s\033[0m\n' "$*"; }

PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64 dpkg-dev nsis libstb-dev)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y \
        -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

say "libjpeg for Windows from Debian's source"
scripts/libjpeg-windows.sh build/windows-deps/libjpeg
say "cross-building the program"
(cd tests/windows && cmake --preset windows >/dev/null &&
    cmake --build --preset windows --target colvexa)

out=$root/build/windows/package
rm -rf "$out"
mkdir -p "$out/zip"
x86_64-w64-mingw32-strip -o "$out/zip/Colvexa.exe" build/windows/ui/Colvexa.exe
say "zip"
(cd "$out/zip" && cmake -E tar cf "$out/Colvexa-1.0-windows-x64.zip" --format=zip Colvexa.exe)
say "installer"
makensis -V2 -DPROGRAM="$out/zip/Colvexa.exe" -DICON="$root/ui/pictures/colvexa.ico" \
    -DOUTPUT="$out/Colvexa-1.0-setup.exe" packaging/windows/colvexa.nsi
ls -l "$out"/*.zip "$out"/*.exe
# Neither file is signed: the checksums, published beside the downloads, are how a user
# checks that a file is the one made here (README, Platforms).
(cd "$out" && sha256sum Colvexa-1.0-windows-x64.zip Colvexa-1.0-setup.exe | tee SHA256SUMS)
