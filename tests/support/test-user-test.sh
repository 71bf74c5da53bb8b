#!/usr/bin/env bash
# The user of the ordinary-user tests leaves the machine as it was: a run removes the user it made,
# with its group, also when its tests fail; not while another run still uses it; and never a user
# that someone else made. Under a name of its own, so that real test runs beside it are not touched.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "making users needs root"; exit 77; }
# shellcheck source=tests/support/test-user.sh
source "$(dirname "$0")/test-user.sh"
test_user="vorentix-st$$"

work="$(mktemp -d)"
cleanup() {
  # runs still waiting end now, so that none outlives a failed test
  touch "$work/go-first" "$work/go-second"
  wait
  if id "$test_user" >/dev/null 2>&1; then userdel "$test_user"; fi
  rm -f "/run/lock/$test_user".* "/run/$test_user".*
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
present() { id "$test_user" >/dev/null 2>&1 || getent group "$test_user" >/dev/null; }
# One run that uses the user and ends with the given status; with a name, it waits for the file
# "go-NAME" before it ends and says "took-NAME" once it has the user.
run() {
  (
    trap release_test_user EXIT
    take_test_user
    id "$test_user" >/dev/null || exit 3
    if [ $# -gt 1 ]; then
      touch "$work/took-$2"
      until [ -e "$work/go-$2" ]; do sleep 0.05; done
    fi
    exit "$1"
  )
}
wait_for() { until [ -e "$work/$1" ]; do sleep 0.05; done; }

run 0 || fail "a run could not use the user"
! present || fail "a run left the user it made"

status=0
run 1 || status=$?
[ "$status" -eq 1 ] || fail "a failing run ended with $status"
! present || fail "a failing run left the user it made"

# Two runs that overlap: the one that made the user ends first and leaves it to the other.
run 0 first &
first=$!
wait_for took-first
run 0 second &
second=$!
wait_for took-second
touch "$work/go-first"
wait "$first" || fail "the first of two runs failed"
id "$test_user" >/dev/null 2>&1 || fail "the user went while another run used it"
touch "$work/go-second"
wait "$second" || fail "the second of two runs failed"
! present || fail "the last of two runs left the user"

useradd --system --no-create-home --shell /usr/sbin/nologin "$test_user"
run 0 || fail "a run could not use a user that was there"
id "$test_user" >/dev/null 2>&1 || fail "a run removed a user that it did not make"
echo "the test user goes with the runs that made it"
