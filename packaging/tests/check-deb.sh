#!/bin/sh
# Builds the Debian package from a build tree into a temporary folder and
# checks what a user's machine would get: the control fields with the
# libraries found by dpkg-shlibdeps, the programs, the sample pages, menu
# entries, icons and metainfo (through their validators), the manual pages,
# and the launchers, run against stand-ins of the programs that report where
# they were started. Last, lintian --pedantic must find no error and no
# warning.
#
#   check-deb.sh BUILD_DIR CONTENT_DIR PACKAGE VERSION PROGRAM...
set -u
build=$1 content=$2 package=$3 version=$4
shift 4
programs=$*

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
set -- "$work"/out/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "FAIL: expected one package in $work/out, found: $*"
  exit 1
fi
deb=$1
echo "package: $(basename "$deb")"
grep -i 'dpkg-shlibdeps.*\(warning\|error\)' "$work/cpack.log" && fail "dpkg-shlibdeps complained"

check_control_fields() {
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)', not $package"
  [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
  [ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  field Description | grep -q 'Kalkora school mathematics' || fail "Description has no English text"
  field Description | grep -q 'Begleitprogramme' || fail "Description has no German text"

  depends=$(field Depends)
  echo "Depends: $depends"
  twice=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (|].*//' | sort | uniq -d | tr '\n' ' ')
  [ -z "$twice" ] || fail "Depends lists more than once: $twice"
  for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
      libqt6webenginewidgets6 libqt6webenginecore6 libqt6webenginecore6-bin libqt6sql6 libqt6sql6-sqlite libcoin80c; do
    case ", $depends," in
      *", $library ("* | *", $library,"*) ;;
      *) fail "Depends lacks $library" ;;
    esac
  done
}

check_files() {
  dpkg-deb -c "$deb" | awk '$2 != "root/root" { print "FAIL: not owned by root: " $0; bad = 1 } END { exit bad }' \
    || failures=$((failures + 1))
  dpkg-deb -x "$deb" "$work/root" || { fail "cannot unpack the package"; return; }
  usr=$work/root/usr

  for program in $programs; do
    id=de.kalkora.$program
    [ -x "$usr/bin/$program" ] || fail "no program usr/bin/$program"
    for file in "applications/$id.desktop" "icons/hicolor/scalable/apps/$id.svg" "metainfo/$id.metainfo.xml"; do
      [ -f "$usr/share/$file" ] || fail "no usr/share/$file"
    done
  done
  module=$(find "$usr/lib" -name kalkora-scene.so -path '*/kalkora/*' | head -n 1)
  [ -n "$module" ] || fail "no scene module kalkora-scene.so below usr/lib"
  [ -n "$module" ] && { [ -x "$(dirname "$module")/kalkora-scene-reader" ] || fail "no scene reader beside $module"; }
  # Programs load code only from where they are installed: no path of the
  # tree they were built in may be left in them (a folder there, made by
  # anyone, would be searched).
  built_in=$(grep -rlaF -e "$build" -e "$(cd "$build" && pwd -P)" "$work/root" | sed "s|$work/root/||")
  [ -z "$built_in" ] || fail "these installed files name the build tree $build: $built_in"
  for file in "$usr"/share/applications/*; do
    # Hints count too: they mean a menu may file the entry where no one looks.
    desktop-file-validate "$file" >"$work/desktop.log" 2>&1 && [ ! -s "$work/desktop.log" ] \
      || { cat "$work/desktop.log"; fail "desktop-file-validate: $(basename "$file")"; }
    icon=$(sed -n 's/^Icon=//p' "$file")
    [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$(basename "$file"): no icon $icon"
  done
  # An editor must not become the default for the types it opens: a menu
  # entry without the key ranks 1.
  for file in "$usr"/share/applications/*; do
    grep -q '^MimeType=' "$file" || continue
    rank=$(sed -n 's/^InitialPreference=//p' "$file")
    [ -n "$rank" ] && [ "$rank" -lt 1 ] || fail "$(basename "$file"): opens files but ranks '${rank:-1}', not below 1"
  done
  for file in "$usr"/share/metainfo/*; do
    grep -q '<project_license>MIT</project_license>' "$file" || fail "$(basename "$file"): no project_license MIT"
    # Its screenshot is kept in the repository, to be published below the homepage.
    shot=$(sed -n 's|.*<image>.*/screenshots/\([^<]*\)</image>.*|\1|p' "$file")
    [ -n "$shot" ] && [ -f "$(dirname "$0")/../screenshots/$shot" ] \
      || fail "$(basename "$file"): screenshot '$shot' not in packaging/screenshots (packaging/make-screenshots)"
    appstreamcli validate --no-net "$file" >"$work/appstream.log" 2>&1 \
      || { cat "$work/appstream.log"; fail "appstreamcli validate: $(basename "$file")"; }
  done

  for program in $programs; do
    case $program in
      formora) launcher=kalkora-formelsammlung ;;
      ratgebo) launcher=kalkora-tipps ;;
      blickel) launcher=kalkora-browser ;;
    esac
    for page in "$program" "$launcher"; do
      man=$usr/share/man/man1/$page.1.gz
      if [ ! -f "$man" ]; then
        fail "no manual page usr/share/man/man1/$page.1.gz"
      elif ! gzip -dc "$man" | grep -q "^$(echo "$page" | sed 's/-/\\\\-/g') \\\\- "; then
        fail "$page.1.gz does not name $page"
      fi
    done
  done
  for file in copyright changelog.Debian.gz; do
    [ -f "$usr/share/doc/$package/$file" ] || fail "no usr/share/doc/$package/$file"
  done

  (cd "$content" && find Formel HTML -type f) | while IFS= read -r page; do
    if [ ! -f "$usr/share/kalkora/$page" ]; then
      echo "FAIL: page $page missing"
    elif ! cmp -s "$content/$page" "$usr/share/kalkora/$page"; then
      echo "FAIL: page $page differs from $content/$page"
    fi
  done | grep . && failures=$((failures + 1))
}

# The launcher named in a program's menu entry, with the program replaced by
# a stand-in that prints its working directory and then its arguments.
launcher_of() {
  launcher=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$usr/share/applications/de.kalkora.$1.desktop")
  [ -n "$launcher" ] && [ -f "$usr/bin/$launcher" ] && [ -x "$usr/bin/$launcher" ] || { fail "$1: launcher '$launcher' missing"; return 1; }
  cat >"$usr/bin/$1" <<'STANDIN'
#!/bin/sh
pwd -P
for argument in "$@"; do echo "$argument"; done
STANDIN
}

expect_output() { # what, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected
$2
but got
$3"
}

check_launchers() {
  mkdir -p "$work/caller/elsewhere" "$work/home"
  pages=$(cd "$usr/share/kalkora" && pwd -P)
  for program in $programs; do
    launcher_of "$program" || continue
    case $program in
      blickel)
        output=$(cd "$work/caller" && HOME="$work/home" "$usr/bin/$launcher" "seiten/mein kreis.svg")
        expect_output "$launcher with a relative document" \
          "$(printf '%s\n%s' "$work/home/Kalkora" "$work/caller/seiten/mein kreis.svg")" "$output"
        output=$(cd "$work/caller" && HOME="$work/home" "$usr/bin/$launcher" /tmp/a.htm)
        expect_output "$launcher with an absolute document" "$(printf '%s\n%s' "$work/home/Kalkora" /tmp/a.htm)" "$output"
        output=$(cd "$work/caller" && HOME="$work/home" "$usr/bin/$launcher")
        expect_output "$launcher without a document" "$work/home/Kalkora" "$output"
        ;;
      *)
        output=$(cd "$work/caller" && "$usr/bin/$launcher" "figuren.htm#kreis" "zwei Worte")
        expect_output "$launcher" "$(printf '%s\n%s\n%s' "$pages" "figuren.htm#kreis" "zwei Worte")" "$output"
        # Started through a link from another folder, it still finds its pages.
        ln -s "$usr/bin/$launcher" "$work/caller/elsewhere/$launcher"
        output=$(cd / && "$work/caller/elsewhere/$launcher")
        expect_output "$launcher through a link" "$pages" "$output"
        ;;
    esac
  done
}

# Errors and warnings fail; information and pedantic notes are shown only.
check_lintian() {
  command -v lintian >/dev/null || { fail "lintian is not installed (scripts/install-deps --test)"; return; }
  lintian --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
  status=$?
  grep -v 'running with root privileges' "$work/lintian.log"
  [ "$status" -eq 0 ] || fail "lintian found errors or warnings"
}

check_control_fields
check_files
check_launchers
check_lintian

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checked: programs $programs"
