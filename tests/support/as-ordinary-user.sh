#!/usr/bin/env bash
# Runs the tests named *AsOrdinaryUser of the given test executables as an ordinary user. Under
# root that is a system user of its own, made when missing and removed again (test-user.sh);
# otherwise the tests already ran as this user and there is nothing to do again.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "not root: the tests ran as this user already"; exit 0; }
# shellcheck source=tests/support/test-user.sh
source "$(dirname "$0")/test-user.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"; release_test_user' EXIT
take_test_user
user="$test_user"
chmod 755 "$work"
status=0
for exe in "$@"; do
  [ -x "$exe" ] || continue
  # A copy the user can surely run, whatever the modes of the build folder.
  cp "$exe" "$work/"
  copy="$work/$(basename "$exe")"
  chmod 755 "$copy"
  listed="$("$copy" --gtest_list_tests --gtest_filter='*AsOrdinaryUser*' | grep -c '^  ' || true)"
  [ "$listed" -gt 0 ] || continue
  echo "== $(basename "$exe"): $listed test(s) as $user"
  out="$(cd "$work" && runuser -u "$user" -- env HOME="$work" TMPDIR=/tmp QT_QPA_PLATFORM=offscreen \
    "$copy" --gtest_filter='*AsOrdinaryUser*' 2>&1)" || { echo "$out"; status=1; continue; }
  if grep -q '^\[  SKIPPED \]' <<<"$out"; then echo "$out"; echo "skipped as $user"; status=1; fi
  grep -q '^\[  PASSED  \]' <<<"$out" || { echo "$out"; status=1; }
done
exit $status
