# shellcheck shell=bash
# The system user that the tests of an ordinary user run as, for scripts that run as root. Sourced:
#   take_test_user      makes the user when missing; the caller then runs as "$test_user"
#   release_test_user   from the caller's EXIT trap, however the run ends
# The machine is left as it was: a user that a test run made (its comment says so) goes when the
# last run that uses it ends. Runs that overlap share the user: each holds a shared lock while it
# uses it, and the user is removed only under an exclusive one. A user of that name that anyone
# else made is left alone.
test_user=vorentix-test
test_user_comment="made by a Vorentix test run"

take_test_user() {
  local dir=/run/lock
  [ -d "$dir" ] || dir=/run
  # The mutex orders making and removing; the shared lock counts the runs that use the user.
  exec {test_user_mutex}>>"$dir/$test_user.mutex" {test_user_users}>>"$dir/$test_user.users"
  flock -x "$test_user_mutex"
  flock -s "$test_user_users"
  id "$test_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --shell /usr/sbin/nologin --comment "$test_user_comment" "$test_user"
  flock -u "$test_user_mutex"
}

release_test_user() {
  [ -n "${test_user_users:-}" ] || return 0
  flock -x "$test_user_mutex"
  flock -u "$test_user_users"
  if flock -x -n "$test_user_users" &&
    [ "$(getent passwd "$test_user" | cut -d: -f5)" = "$test_user_comment" ]; then
    userdel "$test_user" || echo "the test user $test_user could not be removed" >&2
  fi
  exec {test_user_users}>&- {test_user_mutex}>&-
  test_user_users=""
}
