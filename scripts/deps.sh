#!/usr/bin/env bash
# Installs the Debian packages a task needs, and only those that are missing.
# Usage: scripts/deps.sh app|package|test|screenshots|windows-qt
set -euo pipefail

# The fuzzers' sanitizer runtime for the system's clang. This is the one name
# tied to a Debian release: Debian 12 ships clang 14; another release needs
# the package that matches its clang (libclang-rt-<version>-dev).
clang_runtime=libclang-rt-14-dev

common=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
        fonts-ipafont-gothic)
# What cpack's Debian package needs beyond the build: dpkg-shlibdeps finds the
# package's library dependencies, and file tells it which files are programs.
packaging=(dpkg-dev file)
case "${1:-app}" in
  app)     wanted=("${common[@]}") ;;
  package) wanted=("${common[@]}" "${packaging[@]}") ;;
  # qt6-base-private-dev: a widget test brings its own platform input method.
  test)    wanted=("${common[@]}" "${packaging[@]}" ccache libgtest-dev libgmock-dev libbenchmark-dev clang
                   qt6-base-private-dev
                   "$clang_runtime" g++-mingw-w64-x86-64-posix wine64 fonts-wine desktop-file-utils appstream
                   shared-mime-info libxml2-utils xvfb xauth xdotool x11-utils xclip wixl lintian xdg-utils
                   dbus-daemon at-spi2-core python3-pyatspi orca valgrind
                   openbox imagemagick libglib2.0-bin ibus ibus-anthy python3-gi gir1.2-ibus-1.0) ;;
  # scripts/windows-screenshots.sh: Wine on a virtual display (Marlett for the
  # caption buttons' glyphs), a Japanese locale's source, ImageMagick's import
  # and a window manager.
  screenshots) wanted=("${common[@]}" g++-mingw-w64-x86-64-posix wine64 fonts-wine xvfb xauth xdotool
                       locales imagemagick openbox) ;;
  # scripts/windows-qt.sh: the cross compiler, the host Qt's tools and the
  # source unpacker.
  windows-qt) wanted=(cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools
                      dpkg-dev patch) ;;
  *) echo "usage: $0 app|package|test|screenshots|windows-qt" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# The setting goes through env so that sudo, which drops most of the
# environment, passes it on to apt-get and the package scripts.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
[ "$(id -u)" -ne 0 ] && apt=(sudo "${apt[@]}")
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
