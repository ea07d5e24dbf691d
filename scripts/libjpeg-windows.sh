#!/usr/bin/env bash
# libjpeg for the Windows build: Debian's own source of libjpeg-turbo, the version the Linux
# build links, cross-built with MinGW-w64 into a static library.
#   scripts/libjpeg-windows.sh PREFIX
# The source comes through apt-get with a source list, package lists and a cache of this
# script's own, so the system's apt configuration is left as it is. Does nothing when PREFIX
# already holds the library of that version.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$(realpath -m "$1")
work=$root/build/libjpeg-windows

version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo)
if [ -f "$prefix/lib/libjpeg.a" ] && [ "$(cat "$prefix/version" 2>/dev/null)" = "$version" ]; then
    exit 0
fi

rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" \
    "$work/src"

# The system's own archives, as source entries.
sources=()
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sources+=("$f")
done
if [ ${#sources[@]} -gt 0 ]; then
    sed 's/^Types:.*/Types: deb-src/' "${sources[@]}" >"$work/apt/parts/system.sources"
fi
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$work/apt/sources.list"
else
    : >"$work/apt/sources.list"
fi

apt_private=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "Debug::NoLocking=1"
    # The downloads land in folders of this user's own.
    -o "APT::Sandbox::User=$(id -un)"
)
apt-get -qq "${apt_private[@]}" update
(cd "$work/src" && apt-get -qq "${apt_private[@]}" source "libjpeg-turbo=$version" >/dev/null)
source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)

cmake -S "$source_dir" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR= -Wno-dev >/dev/null
cmake --build "$work/build" -j2 --target jpeg-static >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build/libjpeg.a" "$prefix/lib/libjpeg.a"
cp "$work/build/jconfig.h" "$source_dir/jerror.h" "$source_dir/jmorecfg.h" \
    "$source_dir/jpeglib.h" "$prefix/include/"
echo "$version" >"$prefix/version"
