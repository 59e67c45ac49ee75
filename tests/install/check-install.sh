#!/usr/bin/env bash
# Installs a Kanaroll build the way a packager does (cmake --install with
# DESTDIR into a staging folder, prefix /usr) and checks what a desktop would
# find there: every expected file, the desktop entry, the AppStream metainfo
# and the MIME package through their own validators, the links between them,
# and the installed program answering --version headless. A second, direct
# install into a private prefix checks that the MIME and desktop caches are
# refreshed there.
#
# Usage: check-install.sh BUILD_DIR SOURCE_DIR VERSION APP_ID "ICON SIZES"
# Exit status: 0 all checks passed, 1 a check failed.
set -uo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR VERSION APP_ID \"ICON SIZES\"" >&2
  exit 2
fi
build=$1 source=$2 version=$3 app_id=$4 sizes=$5

[ -n "${sizes// /}" ] || { echo "usage: no icon sizes given" >&2; exit 2; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in desktop-file-validate appstreamcli xmllint update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (run scripts/deps.sh test)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kanaroll-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
root=$stage/usr
share=$root/share

# --- the staged install ------------------------------------------------------
if ! DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install into the staging folder failed"
  exit 1
fi
pass "cmake --install with DESTDIR"
if [ -e "$share/mime/mime.cache" ] || [ -e "$share/applications/mimeinfo.cache" ]; then
  fail "a staged install wrote desktop caches; they belong to the target machine"
fi

# A file that must be installed and not be empty.
expect_file() {
  if [ -s "$1" ]; then pass "installed ${1#"$stage"}"; else fail "missing or empty: ${1#"$stage"}"; fi
}

# Width and height of a PNG file from its IHDR chunk, as "WxH".
png_size() {
  local bytes
  bytes=($(od -An -tu1 -N24 "$1" 2>/dev/null))
  [ ${#bytes[@]} -eq 24 ] || return 1
  [ "${bytes[0]} ${bytes[1]} ${bytes[2]} ${bytes[3]}" = "137 80 78 71" ] || return 1
  local w=$(( (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19] ))
  local h=$(( (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23] ))
  echo "${w}x${h}"
}

desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml
mime=$share/mime/packages/$app_id.xml
hicolor=$share/icons/hicolor
expect_file "$desktop"
expect_file "$metainfo"
expect_file "$mime"

for kind in apps/$app_id mimetypes/application-x-kanaroll; do
  expect_file "$hicolor/scalable/$kind.svg"
  [ -s "$hicolor/scalable/$kind.svg" ] && ! xmllint --noout "$hicolor/scalable/$kind.svg" &&
    fail "$kind.svg is not well-formed XML"
  for size in $sizes; do
    png=$hicolor/${size}x${size}/$kind.png
    expect_file "$png"
    [ -s "$png" ] || continue
    got=$(png_size "$png") || got="not a PNG"
    [ "$got" = "${size}x${size}" ] || fail "${png#"$stage"} is $got, expected ${size}x${size}"
  done
done

# --- desktop entry -------------------------------------------------------------
# Hints (advice such as a second main category) are allowed; warnings and
# errors are not, even where desktop-file-validate itself exits 0.
desktop_key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
if [ -s "$desktop" ]; then
  out=$(desktop-file-validate "$desktop" 2>&1); rc=$?
  complaints=$(grep -v ': hint: ' <<<"$out" | sed '/^$/d')
  if [ $rc -eq 0 ] && [ -z "$complaints" ]; then pass "desktop-file-validate"
  else fail "desktop-file-validate: $out"; fi

  exec_line=$(desktop_key Exec)
  [ "$exec_line" = "kanaroll %f" ] || fail "Exec is '$exec_line', expected 'kanaroll %f'"
  [ "$(desktop_key Icon)" = "$app_id" ] || fail "Icon is '$(desktop_key Icon)', expected '$app_id'"
  [ "$(desktop_key MimeType)" = "application/x-kanaroll;" ] ||
    fail "MimeType is '$(desktop_key MimeType)', expected 'application/x-kanaroll;'"
  [ "$(desktop_key Terminal)" = "false" ] || fail "Terminal is not false"
  for key in 'Name\[ja\]' 'Comment\[ja\]' 'GenericName\[ja\]' Name Comment GenericName; do
    [ -n "$(desktop_key "$key")" ] || fail "desktop entry lacks ${key//\\/}"
  done
fi

# --- AppStream metainfo --------------------------------------------------------
if [ -s "$metainfo" ]; then
  if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then pass "appstreamcli validate --no-net"
  else fail "appstreamcli validate --no-net: $out"; fi
  if out=$(appstreamcli validate-tree --no-net "$stage" 2>&1); then pass "appstreamcli validate-tree --no-net"
  else fail "appstreamcli validate-tree --no-net: $out"; fi

  meta_field() { xmllint --xpath "string($1)" "$metainfo" 2>/dev/null; }
  [ "$(meta_field '/component/id')" = "$app_id" ] || fail "metainfo id is not $app_id"
  [ "$(meta_field '/component/launchable[@type="desktop-id"]')" = "$app_id.desktop" ] ||
    fail "metainfo launchable does not name $app_id.desktop"
  [ "$(meta_field '/component/provides/binary')" = "kanaroll" ] || fail "metainfo does not provide the binary kanaroll"
  [ "$(meta_field '/component/provides/mediatype')" = "application/x-kanaroll" ] ||
    fail "metainfo does not provide the media type application/x-kanaroll"
  [ "$(meta_field 'count(/component/content_rating[@type="oars-1.1"])')" = 1 ] ||
    fail "metainfo has no OARS 1.1 content rating"
  newest=$(meta_field '/component/releases/release[1]/@version')
  [ "$newest" = "$version" ] || fail "newest release in the metainfo is '$newest', the project is $version"
fi

# --- MIME package --------------------------------------------------------------
if [ -s "$mime" ]; then
  if xmllint --noout "$mime"; then pass "xmllint on the MIME package"; else fail "MIME package is not well-formed"; fi
  db=$work/mime
  mkdir -p "$db/packages"
  cp "$mime" "$db/packages/"
  if out=$(update-mime-database -V "$db" 2>&1) && [ -s "$db/mime.cache" ]; then
    pass "update-mime-database accepted the package"
    grep -qx '50:application/x-kanaroll:\*\.kr' "$db/globs2" || fail "MIME database has no *.kr glob: $(grep -v '^#' "$db/globs2" | tr '\n' ' ')"
    grep -qx 'application/x-kanaroll text/plain' "$db/subclasses" || fail "application/x-kanaroll is not a sub-class of text/plain"
    grep -qx 'application/x-kanaroll:application-x-kanaroll' "$db/icons" || fail "the MIME type does not name its document icon"
    [ -s "$db/application/x-kanaroll.xml" ] && grep -q 'xml:lang="ja"' "$db/application/x-kanaroll.xml" ||
      fail "the MIME type lacks its Japanese comment"
  else
    fail "update-mime-database: $out"
  fi
fi

# --- help pages ----------------------------------------------------------------
html_count=$(find "$share" -name '*.html' -type f | wc -l)
if [ "$html_count" -gt 0 ]; then pass "$html_count help page(s) installed"; else fail "no help page (HTML) was installed"; fi
while IFS= read -r page; do
  [ -n "$(find "$share" -name "$(basename "$page")" -type f)" ] || fail "help page $(basename "$page") was not installed"
done < <(find "$source/help" -name '*.html' -type f)
expect_file "$share/man/man1/kanaroll.1.gz"
[ -s "$share/man/man1/kanaroll.1.gz" ] && ! zgrep -qF "Kanaroll $version" "$share/man/man1/kanaroll.1.gz" &&
  fail "the manual page does not name Kanaroll $version"

# --- the program ---------------------------------------------------------------
program=$root/bin/kanaroll
if ! [ -x "$program" ]; then
  fail "bin/kanaroll is not installed or not executable"
else
  pass "installed /usr/bin/kanaroll"
  home=$work/home
  mkdir -p "$home/config"
  out=$(cd "$work" && HOME=$home XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen \
        timeout 30 "$program" --version 2>&1 </dev/null)
  rc=$?
  if [ $rc -eq 124 ]; then
    fail "kanaroll --version did not answer and kept running (killed after 30 s)"
  elif [ $rc -ne 0 ]; then
    fail "kanaroll --version exited with $rc: $out"
  elif ! grep -qi 'kanaroll' <<<"$out" || ! grep -qF "$version" <<<"$out"; then
    fail "kanaroll --version printed '$out', expected the name Kanaroll and $version"
  else
    pass "kanaroll --version: $out"
    # Answering --version is not a run: nothing is read from or written to the user's folders.
    [ -z "$(ls -A "$home/config")" ] || fail "kanaroll --version wrote into the config folder: $(ls -A "$home/config")"
  fi
fi

# --- a direct install refreshes the caches under its prefix -------------------
prefix=$work/prefix
failures_before=$failures
if ! env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/direct.log" 2>&1; then
  cat "$work/direct.log"
  fail "cmake --install into $prefix failed"
else
  [ -s "$prefix/share/mime/mime.cache" ] && grep -q 'application/x-kanaroll:\*\.kr' "$prefix/share/mime/globs2" ||
    fail "a direct install did not refresh the MIME database under its prefix"
  grep -q "^application/x-kanaroll=$app_id.desktop;" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
    fail "a direct install did not register $app_id.desktop for application/x-kanaroll"
  [ $failures -eq "$failures_before" ] && pass "a direct install refreshed the MIME and desktop caches"
fi

echo
if [ $failures -gt 0 ]; then
  echo "install check: $failures failure(s)"
  exit 1
fi
echo "install check: all passed"
