#!/usr/bin/env bash
# Builds the Debian package as a packager would (Debian's hardening flags, installed under /usr),
# checks it with Debian's own tools, then installs it and runs the installed program from an
# empty directory: HELP must find the help text installed with it. Needs root for the install.
# Usage: package/check-package.sh [BUILD-DIRECTORY]
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
# An absolute path: apt-get reads a relative one such as build-deb/x.deb as a package and release.
build=$(realpath -m "${1:-$source/build-deb}")

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUILLFERN_TESTS=OFF -DQUILLFERN_BENCHMARKS=OFF -DQUILLFERN_SOURCE_TREE_HELP=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build"
rm -f "$build"/quillfern_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/quillfern_*.deb)

echo "== lintian: no error and no warning"
lintian --fail-on error,warning "$deb"
echo "== desktop entry and AppStream description"
desktop-file-validate "$source/package/quillfern.desktop"
appstreamcli validate --no-net "$source/package/quillfern.metainfo.xml"

echo "== the files the package holds"
root=$(mktemp -d)
trap 'rm -rf "$root"; [ -z "${installed:-}" ] || dpkg --remove quillfern >/dev/null' EXIT
dpkg -x "$deb" "$root/tree"
(cd "$root/tree" && find . -type f | sort) > "$root/files.txt"
diff -u "$source/package/files.txt" "$root/files.txt"

echo "== installed, and started from an empty directory"
apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "$deb"
installed=yes
mkdir "$root/empty"
cd "$root/empty"
status=0
printf '{Shift}9{snap}' | quillfern --display=headless --keys=- --screen=help.txt || status=$?
# The script ends at the help's first page, so the run ends there with status 3.
[ "$status" -eq 3 ] || { echo "HELP from an empty directory ended with status $status"; exit 1; }
grep -q "QUILLFERN PERSONAL FINANCE - HELP" help.txt ||
  { echo "HELP did not show the installed help text:"; cat help.txt; exit 1; }
printf '{Shift}0' | quillfern --display=headless --keys=-
[ -z "$(ls -A . | grep -v '^help.txt$')" ] || { echo "the run left files behind:"; ls -A; exit 1; }
echo "package: every check passed"
