#!/usr/bin/env bash
# The Debian package as an operator gets it: built with CPack, checked by lintian,
# desktop-file-validate and udevadm, unpacked into a temporary root and started through its
# launcher by an ordinary user with an empty XDG data folder. The launcher's own rules are tried
# by launcher-test.sh.
#   tests/package/install-test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"

# shellcheck source=tests/support/test-user.sh
source "$(dirname "$0")/../support/test-user.sh"

work="$(mktemp -d)"
udev_copy=""
cleanup() {
  rm -rf "$work"
  [ -z "$udev_copy" ] || rm -f "$udev_copy"
  release_test_user
}
trap cleanup EXIT
chmod 755 "$work"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
deb="$(ls "$work"/package/vorentix_*.deb)"
lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian" >&2; fail "lintian reports errors"; }
# A package of a later commit installs over an earlier one: its version counts the commits up to
# the one built, which is this one or, when a commit came after the build, an earlier one. A
# shallow clone cannot count them: its package keeps the project's version.
version="$(dpkg-deb -f "$deb" Version)"
built="${version##*.}"
if [ "$(git -C "$(dirname "$0")" rev-parse --is-shallow-repository 2>/dev/null)" = true ]; then
  [ "$built" = 0 ] || fail "the package of a shallow clone has the version $version, which counts only the commits fetched"
elif commits="$(git -C "$(dirname "$0")" rev-list --count HEAD 2>/dev/null)"; then
  [[ $built =~ ^[0-9]+$ ]] && [ "$built" -ge 1 ] && [ "$built" -le "$commits" ] ||
    fail "the package's version $version does not count the commits (now $commits)"
fi

# The maintainer script, with a stand-in udevadm and a stand-in of udev's control socket: udev is
# asked to apply the rule to the bridges plugged in only where it runs, and nothing it does fails
# the installation.
dpkg-deb -e "$deb" "$work/control"
mkdir "$work/bin"
printf '#!/bin/sh\necho "$*" >>"%s"\nexit "${UDEVADM_STATUS:-0}"\n' "$work/udevadm.calls" >"$work/bin/udevadm"
chmod +x "$work/bin/udevadm"
control="$work/run-udev-control"
sed "s|/run/udev/control|$control|g" "$work/control/postinst" >"$work/postinst"
grep -q "$control" "$work/postinst" || fail "the maintainer script does not look for udev's control socket"
# udev: none, running, failing
for case in "absent 0" "present 0" "present 1"; do
  read -r socket status <<<"$case"
  rm -rf "$control" "$work/udevadm.calls"
  [ "$socket" = absent ] || mkdir "$control"
  PATH="$work/bin:$PATH" UDEVADM_STATUS="$status" sh "$work/postinst" configure 2>"$work/stderr" ||
    fail "the maintainer script failed the installation (udev $case): $(cat "$work/stderr")"
  calls="$(cat "$work/udevadm.calls" 2>/dev/null || true)"
  case $case in
    "absent 0") [ -z "$calls" ] || fail "udevadm called where no udev runs: $calls" ;;
    "present 0")
      grep -qx "control --reload-rules" <<<"$calls" && grep -q "^trigger .*--subsystem-match=tty" <<<"$calls" ||
        fail "udev was not asked to apply the rule: $calls"
      ;;
    "present 1") grep -q "plug it in again" "$work/stderr" || fail "a failing udev was not told: $(cat "$work/stderr")" ;;
  esac
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
install_dir="$root/opt/vorentix"
desktop-file-validate "$root/usr/share/applications/vorentix.desktop" || fail "desktop entry"
[ "$(readlink "$root/usr/bin/vorentix")" = /opt/vorentix/bin/vorentix-launcher ] || fail "vorentix is not on the PATH"

rules="$root/lib/udev/rules.d/70-vorentix.rules"
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rules" || fail "udev rule"
elif [ "$(id -u)" -eq 0 ]; then
  # This udevadm has no verify: it reads the rule among the system's own, a runtime copy for the
  # moment, and names each line it cannot take.
  mkdir -p /run/udev/rules.d
  udev_copy="/run/udev/rules.d/70-vorentix-check-$$.rules"
  cp "$rules" "$udev_copy"
  output="$(udevadm test /sys/class/tty/tty0 2>&1 || true)"
  rm -f "$udev_copy"
  udev_copy=""
  grep -q "Reading rules file: /run/udev/rules.d/70-vorentix-check" <<<"$output" || fail "udevadm did not read the rule"
  if grep "70-vorentix-check-$$.rules:[0-9]" <<<"$output"; then fail "udev rule"; fi
else
  echo "udev rule not checked: this udevadm has no verify, and only root can let it read the rule"
fi

# An ordinary user runs it: a user of its own when this runs as root.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  take_test_user
  user="$test_user"
  as_user=(runuser -u "$user" --)
fi

home="$work/home"
mkdir -p "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
[ ${#as_user[@]} -eq 0 ] || chown -R "$user:" "$home"
user_dir="$home/data/vorentix"

shared_state() { (cd "$root" && find . -printf '%p %M %l\n' -type f -exec sha256sum {} + | sort); }
before="$(shared_state)"

start() {
  local out
  out="$("${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen VORENTIX_INSTALL_DIR="$install_dir" \
    VORENTIX_EXIT_AFTER_START=1 timeout 120 "$install_dir/bin/vorentix-launcher" 2>"$work/stderr")" ||
    { cat "$work/stderr" >&2; fail "the installed program did not reach its main window"; }
  grep -q "^Quarel Vorentix " <<<"$out" || fail "no main window title: $out"
  # A machine without a sound device cannot play the welcome prompt; anything else logged is a fault.
  if [ -f "$user_dir/Data/Error.log" ] && grep -v "^Error in StartPlay " "$user_dir/Data/Error.log" >&2; then
    fail "errors logged"
  fi
}

start
[ -d "$user_dir/Data" ] && [ ! -L "$user_dir/Data" ] || fail "no Data folder of the user's own"
[ -f "$user_dir/Custom.csv" ] && [ ! -L "$user_dir/Custom.csv" ] || fail "no Custom.csv of the user's own"
for name in Frequencies.kfd Encyclopedia.kfd Skins SystemSounds Vorentix_Users_Guide_20210604.pdf; do
  [ "$(readlink "$user_dir/$name")" = "$install_dir/$name" ] || fail "$name is not linked to the shared one"
done
[ -e "$user_dir/.installed" ] && [ ! -e "$user_dir/New.txt" ] || fail "first start not recorded"
[ "$(shared_state)" = "$before" ] || fail "the shared files changed"

# The second start takes the folder as it is.
own_files() { (cd "$user_dir" && find . -path ./Data -prune -o -printf '%p %i %s %l\n' | sort); }
first="$(own_files)"
start
[ "$(own_files)" = "$first" ] || fail "the second start changed the user's folder"
[ "$(shared_state)" = "$before" ] || fail "the shared files changed"
echo "package installs and runs"
