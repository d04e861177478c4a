#!/bin/sh
# Builds the Debian package from a build tree into a temporary folder and
# checks what a user's machine would get: the control fields with the
# libraries found by dpkg-shlibdeps, the programs, the sample pages, menu
# entries, icons and metainfo (through their validators), and the launchers,
# run against stand-ins of the programs that report where they were started.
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
  for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
      libqt6webenginewidgets6 libqt6webenginecore6 libqt6webenginecore6-bin libcoin80c; do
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
  [ -f "$usr/lib/kalkora/kalkora-scene.so" ] || fail "no scene module usr/lib/kalkora/kalkora-scene.so"
  for file in "$usr"/share/applications/*; do
    # Hints count too: they mean a menu may file the entry where no one looks.
    desktop-file-validate "$file" >"$work/desktop.log" 2>&1 && [ ! -s "$work/desktop.log" ] \
      || { cat "$work/desktop.log"; fail "desktop-file-validate: $(basename "$file")"; }
    icon=$(sed -n 's/^Icon=//p' "$file")
    [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$(basename "$file"): no icon $icon"
  done
  for file in "$usr"/share/metainfo/*; do
    appstreamcli validate --no-net "$file" >"$work/appstream.log" 2>&1 \
      || { cat "$work/appstream.log"; fail "appstreamcli validate: $(basename "$file")"; }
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

check_control_fields
check_files
check_launchers

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checked: programs $programs"
