#!/usr/bin/env bash
# Checks the Debian package that scripts/package-linux.sh writes, in one of
# three ways:
#
#   check-deb.sh contents DEB VERSION APP_ID "ICON SIZES" SOURCE_DIR BUILD_DIR
#     The control fields (a Debian version of the project's VERSION, the Qt 6
#     libraries among the dependencies, each dependency met by what this
#     machine built against); exactly the expected files and folders, owned by
#     root with dpkg's modes, so no desktop cache and nothing of a build folder;
#     the data files the same as in SOURCE_DIR; the copyright file carrying
#     LICENSE; the changelog naming the package's version; the program
#     stripped, free of SOURCE_DIR's and BUILD_DIR's paths, and answering
#     --version.
#   check-deb.sh lintian DEB
#     Debian's package checker finds no error (everything it says is shown).
#   check-deb.sh install DEB APP_ID
#     Only in CI as root (CI=true), on a machine that is thrown away after the
#     run: installs the package with apt-get, starts the program, checks that
#     dpkg's triggers registered the .kr type and the desktop entry, removes
#     the package with --purge and checks that nothing of it is left. Anywhere
#     else it changes nothing and exits 77.
#
# Exit status: 0 all checks passed, 1 a check failed, 2 wrong usage, 77 the
# install check did not run (ctest: skipped).
set -uo pipefail

usage() {
  sed -n 's/^#   \(check-deb.sh .*\)/usage: \1/p' "$0" >&2
  exit 2
}
[ $# -ge 2 ] || usage
mode=$1 deb=$2

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
finish() {
  echo
  if [ $failures -gt 0 ]; then
    echo "package $mode check: $failures failure(s)"
    exit 1
  fi
  echo "package $mode check: all passed"
  exit 0
}

[ -s "$deb" ] || { echo "FAIL: no package at $deb (run scripts/package-linux.sh)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kanaroll-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

field() { dpkg-deb --field "$deb" "$1"; }

# check_version_answer PROGRAM VERSION NAME: runs PROGRAM headless with a
# private home and checks that --version prints "Kanaroll VERSION".
check_version_answer() {
  local program=$1 version=$2 name=$3 out rc
  mkdir -p "$work/home"
  out=$(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" QT_QPA_PLATFORM=offscreen \
        timeout 30 "$program" --version 2>&1 </dev/null)
  rc=$?
  if [ $rc -ne 0 ]; then
    fail "$name --version exited with $rc: $out"
  elif [ "$out" != "Kanaroll $version" ]; then
    fail "$name --version printed '$out', expected 'Kanaroll $version'"
  else
    pass "$name --version: $out"
  fi
}

# --- contents --------------------------------------------------------------------
check_contents() {
  [ $# -eq 5 ] || usage
  local version=$1 app_id=$2 sizes=$3 source=$4 build=$5
  [ -n "${sizes// /}" ] || usage

  # Control fields.
  local deb_version arch
  deb_version=$(field Version)
  arch=$(dpkg --print-architecture)
  [[ "$deb_version" =~ ^${version//./\\.}-[0-9]+$ ]] ||
    fail "Version is '$deb_version', expected $version-<Debian revision>"
  [ "$(basename "$deb")" = "kanaroll_${deb_version}_$arch.deb" ] ||
    fail "the file is named $(basename "$deb"), expected kanaroll_${deb_version}_$arch.deb"
  local name expected value
  while read -r name expected; do
    value=$(field "$name" | head -n 1)
    [[ "$value" =~ $expected ]] || fail "$name is '$value', expected to match $expected"
  done <<EOF
Package ^kanaroll$
Architecture ^$arch$
Maintainer ^[^<>]+ <[^@<> ]+@[^@<> ]+\.[a-z]+>$
Section ^[a-z]+$
Priority ^optional$
Homepage ^https?://[^ ]+$
Installed-Size ^[0-9]+$
Description ^[a-z].{9,70}[^.]$
EOF
  local extended
  extended=$(field Description | tail -n +2)
  [ "$(wc -l <<<"$extended")" -ge 3 ] || fail "the description has no paragraph below its first line"
  awk 'length > 80 { exit 1 }' <<<"$extended" || fail "the description has lines longer than 80 characters"

  # Dependencies: the Qt 6 libraries the program links, the platform plugins
  # Qt loads, and each relation met by the packages this machine built against.
  local depends
  depends=$(field Depends)
  echo "Depends: $depends"
  local lib
  for lib in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libc6 libstdc++6; do
    grep -qE "(^|, )${lib//+/\\+}( \(|,|$)" <<<"$depends" || fail "Depends does not name $lib"
  done
  grep -qiE 'qt5|-dev\b' <<<"$depends" && fail "Depends names Qt 5 or a development package"
  local relation alternative met pkg op ver installed
  while IFS= read -r relation; do
    met=0
    while IFS= read -r alternative; do
      read -r pkg op ver <<<"${alternative//[()]/ }"
      installed=$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$pkg" 2>/dev/null)
      [ "${installed%% *}" = installed ] || continue
      case $op in
        '') met=1 ;;
        '>=') dpkg --compare-versions "${installed#* }" ge "$ver" && met=1 ;;
        '>>') dpkg --compare-versions "${installed#* }" gt "$ver" && met=1 ;;
        '=') dpkg --compare-versions "${installed#* }" eq "$ver" && met=1 ;;
        '<<') dpkg --compare-versions "${installed#* }" lt "$ver" && met=1 ;;
        '<=') dpkg --compare-versions "${installed#* }" le "$ver" && met=1 ;;
        *) fail "Depends has a relation dpkg does not know: $alternative" ;;
      esac
    done < <(sed 's/ *| */\n/g' <<<"$relation")
    [ $met = 1 ] || fail "the dependency '$relation' is not met on this machine, which built the package"
  done < <(sed 's/, */\n/g' <<<"$depends")

  # Exactly these files, each from its source (or made for the package), and
  # the folders that hold them: 755 folders, 644 files, a 755 program, all
  # owned by root.
  local files=(
    "usr/bin/kanaroll -"
    "usr/share/applications/$app_id.desktop data/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml data/$app_id.metainfo.xml"
    "usr/share/mime/packages/$app_id.xml data/$app_id.mime.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg data/icons/kanaroll.svg"
    "usr/share/icons/hicolor/scalable/mimetypes/application-x-kanaroll.svg data/icons/application-x-kanaroll.svg"
    "usr/share/kanaroll/help/kanaroll.html help/kanaroll.html"
    "usr/share/man/man1/kanaroll.1.gz -"
    "usr/share/doc/kanaroll/copyright -"
    "usr/share/doc/kanaroll/changelog.Debian.gz -"
    "usr/share/lintian/overrides/kanaroll packaging/linux/lintian-overrides"
  )
  local size
  for size in $sizes; do
    files+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png data/icons/png/kanaroll-$size.png"
            "usr/share/icons/hicolor/${size}x$size/mimetypes/application-x-kanaroll.png data/icons/png/application-x-kanaroll-$size.png")
  done
  local entry path from dir
  {
    for entry in "${files[@]}"; do
      path=${entry% *}
      if [ "$path" = usr/bin/kanaroll ]; then echo "-rwxr-xr-x 0/0 ./$path"; else echo "-rw-r--r-- 0/0 ./$path"; fi
      dir=$(dirname "$path")
      while [ "$dir" != . ]; do echo "drwxr-xr-x 0/0 ./$dir/"; dir=$(dirname "$dir"); done
    done
  } | sort -u >"$work/expected"
  dpkg-deb --fsys-tarfile "$deb" | tar --numeric-owner -tvf - | awk '$6 != "./" { print $1, $2, $6 }' |
    sort >"$work/listing"
  if diff "$work/expected" "$work/listing" >"$work/listing.diff"; then
    pass "the package holds exactly the $(wc -l <"$work/expected") expected files and folders"
  else
    fail "the package's files differ from the expected ones (< expected, > in the package):"
    grep -E '^[<>]' "$work/listing.diff"
  fi

  local root=$work/root
  mkdir -p "$root"
  dpkg-deb --extract "$deb" "$root" || { fail "dpkg-deb could not unpack the package"; return; }
  for entry in "${files[@]}"; do
    path=${entry% *} from=${entry#* }
    [ "$from" = - ] || [ ! -e "$root/$path" ] || cmp -s "$source/$from" "$root/$path" ||
      fail "/$path is not the same as $from"
  done

  local doc=$root/usr/share/doc/kanaroll
  # The licence paragraph of the copyright file, unfolded, is LICENSE from its
  # grant of permission on.
  if [ -s "$doc/copyright" ]; then
    grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file does not name the Expat (MIT) licence"
    sed -n '/^License: /,$p' "$doc/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' >"$work/licence"
    sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" >"$work/LICENSE.body"
    diff -q -B "$work/LICENSE.body" "$work/licence" >/dev/null ||
      fail "the copyright file's licence text is not LICENSE's"
  fi
  if [ -s "$doc/changelog.Debian.gz" ]; then
    local top
    top=$(zcat "$doc/changelog.Debian.gz" | head -n 1)
    [[ "$top" == "kanaroll ($deb_version) "* ]] || fail "the changelog begins '$top', not with kanaroll ($deb_version)"
  fi

  # The program: stripped, no path of this machine's folders in any file, runs.
  local program=$root/usr/bin/kanaroll section
  if [ -x "$program" ]; then
    for section in .symtab .debug_info .comment; do
      readelf -S --wide "$program" | grep -qF " $section " && fail "the program keeps its $section section"
    done
    check_version_answer "$program" "$version" "the packed program"
  fi
  local file
  while IFS= read -r file; do
    if [[ "$file" == *.gz ]]; then zcat "$file"; else cat "$file"; fi |
      grep -qaF -e "$source/" -e "$build/" && fail "${file#"$root"} holds a path of $source or $build"
  done < <(find "$root" -type f)
}

# --- lintian ---------------------------------------------------------------------
check_lintian() {
  [ $# -eq 0 ] || usage
  command -v lintian >/dev/null || { fail "lintian is missing (run scripts/deps.sh test)"; return; }
  local out rc
  # Overridden tags are left out of the report: shown, an overridden error
  # makes lintian fail all the same (the overrides file is checked with the
  # package's contents).
  out=$(lintian --fail-on error --display-info --pedantic "$deb" 2>&1)
  rc=$?
  # Lintian warns when it runs as root (as CI does); that line says nothing of the package.
  grep -vx 'running with root privileges is not recommended!' <<<"$out"
  if grep -q '^E: ' <<<"$out"; then
    fail "lintian reports errors"
  elif [ $rc -ne 0 ]; then
    fail "lintian exited with $rc"
  else
    pass "lintian: no errors"
  fi
}

# --- install and remove ----------------------------------------------------------
check_install() {
  [ $# -eq 1 ] || usage
  local app_id=$1
  if [ "${CI:-}" != true ] || [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the package is installed and removed only in CI as root (CI=true)"
    exit 77
  fi
  export DEBIAN_FRONTEND=noninteractive
  local deb_version
  deb_version=$(field Version)
  status() { dpkg-query -W -f='${db:Status-Status}' kanaroll 2>/dev/null; }
  [ "$(status)" = installed ] && echo "note: kanaroll was installed before this check; it is replaced and purged"

  # What the package brings: its files, and its folders that the system does not have yet.
  local entry files=() new_dirs=()
  while IFS= read -r entry; do
    entry=${entry#.}
    case $entry in
      /) ;;
      */) [ -d "$entry" ] || new_dirs+=("${entry%/}") ;;
      *) files+=("$entry") ;;
    esac
  done < <(dpkg-deb --fsys-tarfile "$deb" | tar -tf -)

  trap '[ "$(status)" = installed ] && apt-get remove --purge -y -qq kanaroll >/dev/null; rm -rf "$work"' EXIT
  if ! apt-get install -y -qq "$(realpath "$deb")" >"$work/apt.log" 2>&1; then
    cat "$work/apt.log"
    fail "apt-get install of the package failed"
    return
  fi
  if [ "$(status)" = installed ] && [ "$(dpkg-query -W -f='${Version}' kanaroll)" = "$deb_version" ]; then
    pass "apt-get installed kanaroll $deb_version"
  else
    fail "after apt-get install, dpkg says kanaroll is '$(status)' $(dpkg-query -W -f='${Version}' kanaroll 2>/dev/null)"
  fi
  check_version_answer /usr/bin/kanaroll "${deb_version%-*}" /usr/bin/kanaroll

  # dpkg's triggers ran update-mime-database and update-desktop-database.
  grep -qx '50:application/x-kanaroll:\*\.kr' /usr/share/mime/globs2 ||
    fail "the MIME database does not know *.kr after the install"
  local default
  mkdir -p "$work/home"
  default=$(env -i PATH=/usr/bin:/bin HOME="$work/home" xdg-mime query default application/x-kanaroll 2>&1)
  [ "$default" = "$app_id.desktop" ] || fail "xdg-mime opens application/x-kanaroll with '$default', not $app_id.desktop"
  [ "$default" = "$app_id.desktop" ] && pass "xdg-mime: .kr documents open in $default"

  if ! apt-get remove --purge -y -qq kanaroll >"$work/apt.log" 2>&1; then
    cat "$work/apt.log"
    fail "apt-get remove --purge kanaroll failed"
    return
  fi
  local left
  left=$(status)
  [ -z "$left" ] || [ "$left" = not-installed ] || fail "after the purge, dpkg says kanaroll is '$left'"
  local path failures_before=$failures
  for path in "${files[@]}" "${new_dirs[@]}"; do
    [ -e "$path" ] || [ -L "$path" ] && fail "left behind after the purge: $path"
  done
  grep -q 'application/x-kanaroll' /usr/share/mime/globs2 && fail "the MIME database still knows application/x-kanaroll"
  grep -qF "$app_id.desktop" /usr/share/applications/mimeinfo.cache 2>/dev/null &&
    fail "the desktop database still names $app_id.desktop"
  [ $failures -eq "$failures_before" ] &&
    pass "apt-get remove --purge left none of the package's ${#files[@]} files and ${#new_dirs[@]} folders"
}

case $mode in
  contents) shift 2; check_contents "$@" ;;
  lintian) shift 2; check_lintian "$@" ;;
  install) shift 2; check_install "$@" ;;
  *) usage ;;
esac
finish
