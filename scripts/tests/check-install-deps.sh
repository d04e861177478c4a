#!/usr/bin/env bash
# Runs scripts/install-deps against stand-ins of dpkg-query, apt-get and sudo
# and checks what it asks apt for and what it tells the user: which packages
# each set installs, that it waits (saying so once) while another program
# holds the package manager's lock, that it stops after its time with the
# command to run, and that apt's other failures pass unchanged.
set -u
script=$(cd "$(dirname "$0")/.." && pwd)/install-deps
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir "$work/bin"
# Every package counts as missing unless INSTALLED is "all".
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
[ "${INSTALLED:-}" = all ] && printf 'install ok installed'
exit 0
STANDIN
# Logs each call; answers as a locked package manager while the counter in
# $work/locked is above zero, and as a failure when APT_FAILS is set.
cat >"$work/bin/apt-get" <<STANDIN
#!/bin/sh
echo "apt-get \$*" >>"$work/apt.log"
locked=\$(cat "$work/locked" 2>/dev/null || echo 0)
if [ "\$locked" -gt 0 ]; then
  echo \$((locked - 1)) >"$work/locked"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4711 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
if [ -n "\${APT_FAILS:-}" ]; then
  echo "E: Unable to locate package \$APT_FAILS" >&2
  exit 100
fi
exit 0
STANDIN
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

# run NAME LOCKED_TRIES [ENV=VALUE...] -- [OPTION]: runs the script, keeping
# its status, its messages and the apt calls in $status, $messages, $calls.
run() {
  local locked=$1
  shift
  echo "$locked" >"$work/locked"
  : >"$work/apt.log"
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  messages=$(env PATH="$work/bin:$PATH" "${env[@]}" bash "$script" "$@" 2>&1)
  status=$?
  calls=$(cat "$work/apt.log")
}
installs() { printf '%s\n' "$calls" | grep '^apt-get .*install' | tr ' ' '\n' | grep -qx -- "$1"; }

# Nothing missing: apt is not asked at all.
run 0 INSTALLED=all --
[ "$status" -eq 0 ] && [ -z "$calls" ] && [ -z "$messages" ] || fail "all installed: status $status, apt: '$calls', said: '$messages'"

# What each set installs (a: asked for, -: not asked for).
while read -r option expected; do
  run 0 --  ${option#none}
  [ "$status" -eq 0 ] || fail "$option: status $status: $messages"
  for entry in $expected; do
    package=${entry#?}
    case $entry in
      a*) installs "$package" || fail "$option does not install $package" ;;
      -*) installs "$package" && fail "$option installs $package, which it does not need" ;;
    esac
  done
done <<'CASES'
none      aqt6-webengine-dev alibcoin-dev aliblitehtml-dev alibqt6sql6-sqlite acups-client -dpkg-dev -lintian -cups -poppler-utils -appstream -xvfb -libxcb1-dev
--package aqt6-base-dev adpkg-dev -lintian -cups -xvfb
--test    aqt6-base-dev adpkg-dev alintian acups aprinter-driver-cups-pdf apoppler-utils aappstream axvfb alibxcb1-dev
CASES
printf '%s\n' "$calls" | head -n 1 | grep -qE '^apt-get .*update' || fail "the lists are not updated first: $calls"

# The lock is held for two tries: it waits, says so once, then installs.
run 2 KALKORA_APT_LOCK_WAIT=4 --
[ "$status" -eq 0 ] || fail "lock held briefly: status $status: $messages"
[ "$(printf '%s\n' "$messages" | grep -c 'waiting')" -eq 1 ] || fail "lock held briefly: not said once that it waits: $messages"
printf '%s\n' "$messages" | grep -q 'Could not get lock' && fail "lock held briefly: apt's raw lock message shown: $messages"
installs qt6-base-dev || fail "lock held briefly: nothing installed after the wait: $calls"

# The lock is never freed: it stops after its time and names the command.
run 1000 KALKORA_APT_LOCK_WAIT=2 -- --test
[ "$status" -eq 3 ] || fail "lock held: status $status, not 3"
printf '%s\n' "$messages" | grep -q 'still busy after 2 seconds' || fail "lock held: no sentence that it gave up: $messages"
printf '%s\n' "$messages" | grep -qF 'apt-get update && apt-get install --no-install-recommends cmake g++' \
  || fail "lock held: the command to run is not named: $messages"
printf '%s\n' "$messages" | grep -qF 'lintian' || fail "lock held: the command lacks the test packages: $messages"

# Another failure is apt's to tell, at once.
run 0 APT_FAILS=qt6-base-dev --
[ "$status" -eq 100 ] || fail "apt fails: status $status, not apt's 100"
printf '%s\n' "$messages" | grep -q 'Unable to locate package qt6-base-dev' || fail "apt fails: its message is lost: $messages"
printf '%s\n' "$messages" | grep -q 'waiting' && fail "apt fails: it waits for no lock: $messages"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install-deps checked"
