#!/usr/bin/env bash
# The launcher's rules, run against stand-in installations whose program only says where it runs.
#   tests/package/launcher-test.sh [LAUNCHER]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
launcher="${1:-$here/../../package/vorentix-launcher}"
umask 022

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

install_of() { # DIR SHARED_NAME...: a stand-in installation holding the shared files named
  local dir="$1" name
  shift
  mkdir -p "$dir/bin"
  : >"$dir/Frequencies.kfd"
  echo "shipped" >"$dir/Custom.csv"
  for name in "$@"; do echo "$dir" >"$dir/$name"; done
  printf '#!/bin/sh\npwd\n' >"$dir/bin/vorentix"
  chmod +x "$dir/bin/vorentix"
}

run_from() { # INSTALL_DIR HOME [XDG_DATA_HOME]: what the program said, or the launcher's refusal
  env -i PATH=/usr/bin:/bin HOME="$2" XDG_DATA_HOME="${3:-}" VORENTIX_INSTALL_DIR="$1" sh "$launcher"
}

mode_of() { stat -c %a "$1"; }

fake="$work/fake-install"
install_of "$fake"
mkdir "$fake/Skins"

# --- First and later starts.
home="$work/fake-home"
mkdir -p "$home"
# A relative XDG_DATA_HOME is ignored: the default folder under HOME serves.
[ "$(run_from "$fake" "$home" "relative/data")" = "$home/.local/share/vorentix" ] || fail "relative XDG_DATA_HOME was used"
user_dir="$home/.local/share/vorentix"
[ "$(mode_of "$user_dir")" = 700 ] || fail "the new folder has mode $(mode_of "$user_dir")"
[ -L "$user_dir/Frequencies.kfd" ] && [ -L "$user_dir/Skins" ] || fail "shared files not linked"
[ ! -L "$user_dir/Custom.csv" ] && [ "$(cat "$user_dir/Custom.csv")" = "shipped" ] || fail "Custom.csv not copied"
[ -f "$user_dir/New.txt" ] || fail "no first-start marker"
[ ! -e "$user_dir/bin" ] || fail "the program folder was linked"

# A later start: the user's own files stay, a shared file that is gone loses its link, a new one
# gets its link, and the first-start marker is not made again.
rm "$user_dir/New.txt"
echo "mine" >"$user_dir/Custom.csv"
rm "$user_dir/Skins" && echo "own skin" >"$user_dir/Skins"
: >"$fake/Added.pdf"
ln -s "$fake/Removed.pdf" "$user_dir/Removed.pdf"
run_from "$fake" "$home" >/dev/null
[ "$(cat "$user_dir/Custom.csv")" = "mine" ] || fail "the user's Custom.csv was replaced"
[ "$(cat "$user_dir/Skins")" = "own skin" ] || fail "the user's own file was replaced"
[ -L "$user_dir/Added.pdf" ] || fail "a new shared file got no link"
[ ! -L "$user_dir/Removed.pdf" ] || fail "a link to a removed shared file stayed"
[ ! -e "$user_dir/New.txt" ] || fail "the first-start marker was made again"

# --- Folders that are not the user's alone are refused, and nothing is written there.
mkdir -p "$work/elsewhere" "$work/linked-data"
ln -s "$work/elsewhere" "$work/linked-data/vorentix"
if run_from "$fake" "$home" "$work/linked-data" >/dev/null 2>&1; then fail "a linked data folder was accepted"; fi
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files were written into a linked data folder"

for case in 755:accepted 720:refused 702:refused 777:refused; do
  mode=${case%:*}
  data="$work/mode-$mode"
  mkdir -p "$data/vorentix"
  chmod "$mode" "$data/vorentix"
  if out="$(run_from "$fake" "$home" "$data" 2>&1)"; then outcome=accepted; else outcome=refused; fi
  [ "$mode:$outcome" = "$case" ] || fail "a folder of mode $mode was $outcome: $out"
  if [ "$outcome" = refused ]; then
    [ -z "$(ls -A "$data/vorentix")" ] || fail "files were written into a folder of mode $mode"
    grep -q "chmod go-w" <<<"$out" || fail "the refusal of mode $mode does not say what to do: $out"
  fi
done

# Started from the desktop, where standard error goes nowhere, the refusal is a desktop notice too.
notices="$work/notices"
mkdir -p "$work/desktop-bin"
printf '#!/bin/sh\nprintf "%%s|" "$@" >>"%s"\n' "$notices" >"$work/desktop-bin/notify-send"
chmod +x "$work/desktop-bin/notify-send"
env -i PATH="$work/desktop-bin:/usr/bin:/bin" HOME="$home" XDG_DATA_HOME="$work/mode-777" DISPLAY=:0 \
  VORENTIX_INSTALL_DIR="$fake" sh "$launcher" 2>/dev/null && fail "a folder of mode 777 was accepted from the desktop"
grep -q "^--app-name=Vorentix|Vorentix cannot start|other users can write to" "$notices" ||
  fail "the refusal was not shown on the desktop: $(cat "$notices" 2>/dev/null)"

if [ "$(id -u)" -eq 0 ]; then
  data="$work/foreign"
  mkdir -p "$data/vorentix"
  chmod 700 "$data/vorentix"
  chown 65534 "$data/vorentix"
  if run_from "$fake" "$home" "$data" >/dev/null 2>&1; then fail "a folder of another user was accepted"; fi
  [ -z "$(ls -A "$data/vorentix")" ] || fail "files were written into a folder of another user"
else
  echo "a folder of another user not tried: only root can give a folder to another user"
fi

# --- The launcher writes through no link: a marker or a copy under a linked name is not made.
data="$work/planted"
mkdir -p "$data/vorentix"
chmod 700 "$data/vorentix"
echo "precious" >"$work/victim"
ln -s "$work/victim" "$data/vorentix/New.txt"
ln -s "$work/made-through-link" "$data/vorentix/Custom.csv"
[ "$(run_from "$fake" "$home" "$data")" = "$data/vorentix" ] || fail "the start with linked names failed"
[ "$(cat "$work/victim")" = "precious" ] || fail "the first-start marker was written through a link"
[ ! -e "$work/made-through-link" ] || fail "Custom.csv was copied through a link"
[ -L "$data/vorentix/New.txt" ] && [ -L "$data/vorentix/Custom.csv" ] || fail "the user's links were replaced"

# --- Two first starts at once (a double-click) both reach the program, every round.
many="$work/many-install"
install_of "$many" $(seq -f "Document%02g.pdf" 40)
for round in $(seq 10); do
  data="$work/double-click/$round"
  mkdir -p "$data"
  pids=()
  for start in 1 2 3; do
    run_from "$many" "$home" "$data" >"$data/out$start" 2>&1 &
    pids+=($!)
  done
  for start in 1 2 3; do
    wait "${pids[$((start - 1))]}" || fail "start $start of 3 at once failed: $(cat "$data/out$start")"
    [ "$(cat "$data/out$start")" = "$data/vorentix" ] || fail "start $start of 3 at once: $(cat "$data/out$start")"
  done
  [ "$(readlink "$data/vorentix/Document40.pdf")" = "$many/Document40.pdf" ] || fail "a link is missing after starts at once"
  [ -f "$data/vorentix/New.txt" ] || fail "no first-start marker after starts at once"
done

# --- Links into another installation: the launcher's are led into the one it starts from, the
# user's own stay, dangling or not.
first="$work/first-install"
second="$work/second-install"
install_of "$first" DNA_Frequencies.kfd Guide.pdf
install_of "$second" Guide.pdf
data="$work/two-installs"
user_dir="$data/vorentix"
run_from "$first" "$home" "$data" >/dev/null
mkdir -p "$work/mine"
: >"$work/mine/Notes.pdf"
ln -s "$work/mine/Notes.pdf" "$user_dir/Notes.pdf"
ln -s /nonexistent/Old.txt "$user_dir/Old.txt"
# A user's own dangling link under a shared file's name, shaped like the launcher's.
rm "$user_dir/Guide.pdf"
ln -s "$work/gone/Guide.pdf" "$user_dir/Guide.pdf"
# A user's own link into a copy of the databases, which holds no program: no installation.
mkdir -p "$work/copy"
: >"$work/copy/Frequencies.kfd"
: >"$work/copy/Manual.pdf"
ln -s "$work/copy/Manual.pdf" "$user_dir/Manual.pdf"
own_links() { for name in Notes.pdf Old.txt Guide.pdf Manual.pdf; do readlink "$user_dir/$name"; done; }
mine="$(own_links)"

starts_from() { # INSTALL_DIR: the start succeeds and every link of the launcher leads there
  [ "$(run_from "$1" "$home" "$data")" = "$user_dir" ] || fail "the start from $1 failed"
  [ "$(readlink "$user_dir/Frequencies.kfd")" = "$1/Frequencies.kfd" ] ||
    fail "Frequencies.kfd leads to $(readlink "$user_dir/Frequencies.kfd") after a start from $1"
  [ "$(own_links)" = "$mine" ] || fail "the user's own links changed after a start from $1"
}
starts_from "$second"
[ ! -e "$user_dir/DNA_Frequencies.kfd" ] && [ ! -L "$user_dir/DNA_Frequencies.kfd" ] ||
  fail "a database of another installation stayed linked"
# The package moved its folder: the old one is gone, its links dangle.
mv "$second" "$work/moved-install"
starts_from "$work/moved-install"
# A folder from before the launcher recorded its installation.
rm "$user_dir/.installation"
starts_from "$first"
[ "$(readlink "$user_dir/DNA_Frequencies.kfd")" = "$first/DNA_Frequencies.kfd" ] || fail "a shared database got no link"
# The program's lock is the user's own: one left in an installation by a program run there is
# never linked, and such a link of an earlier start goes, since the program takes no lock through it.
: >"$first/Vorentix.lock"
ln -s "$first/Vorentix.lock" "$user_dir/Vorentix.lock"
starts_from "$first"
[ ! -L "$user_dir/Vorentix.lock" ] || fail "the installation's lock file is linked"
rm "$first/Vorentix.lock"
echo "launcher rules hold"
