#!/usr/bin/env bash
# scripts/run's look for a generator bridge, on stand-in sysfs trees laid out as the kernel does:
# /sys/class/tty/<name>/device leads into the USB interface (or a port below it), and the ids sit
# on the USB device above. Only the generator's bridges keep the simulator out. Run as root, each
# tree also stands in for /sys (in a mount namespace of its own) while scripts/run runs in a stand-in
# checkout, with a stub simulator and a stub program that records the VORENTIX_PORTS it was given.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
simulator_sh="${1:-$here/../../scripts/simulator.sh}"
run_script="${2:-$here/../../scripts/run}"
# shellcheck source=scripts/simulator.sh
source "$simulator_sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Devices of a stand-in tree: usb:TTY:VENDOR:PRODUCT (the tty's device is the interface),
# port:TTY:VENDOR:PRODUCT (a port device below the interface), platform:TTY (no USB above it).
make_sysfs() { # ROOT DEVICE...
  local root="$1" number=0 kind tty vendor product usb device
  shift
  mkdir -p "$root/class/tty"
  for entry in "$@"; do
    IFS=: read -r kind tty vendor product <<<"$entry"
    if [ "$kind" = platform ]; then
      device="$root/devices/platform/serial8250"
    else
      usb="$root/devices/pci0000:00/usb1/1-$((++number))"
      device="$usb/${usb##*/}:1.0"
      [ "$kind" = usb ] || device="$device/$tty"
      mkdir -p "$usb"
      echo "$vendor" >"$usb/idVendor"
      echo "$product" >"$usb/idProduct"
    fi
    mkdir -p "$device" "$root/class/tty/$tty"
    # relative, as the kernel's: the link holds wherever the tree is mounted
    ln -s "../../..${device#"$root"}" "$root/class/tty/$tty/device"
  done
}

# Stand-in simulators: one that starts and prints its port entry, one that does not start.
printf '#!/bin/sh\necho "5=/dev/pts/7|stub"\nexec sleep 60\n' >"$work/stub-sim"
printf '#!/bin/sh\necho "unknown option" >&2\nexit 2\n' >"$work/failing-sim"
chmod +x "$work/stub-sim" "$work/failing-sim"

# A checkout in which scripts/run builds and installs nothing: its program records its environment.
checkout="$work/checkout"
mkdir -p "$checkout/scripts" "$checkout/build/run/app" "$checkout/build/run/tools/simulator" "$work/bin"
cp "$run_script" "$checkout/scripts/run"
cp "$simulator_sh" "$checkout/scripts/simulator.sh"
printf '#!/bin/sh\n' >"$checkout/scripts/install-deps"
# shellcheck disable=SC2016 # the stub's own argument
printf '#!/bin/sh\nmkdir -p "$2"\n' >"$checkout/scripts/sample-install"
printf '#!/bin/sh\n' >"$work/bin/cmake"
printf '#!/bin/sh\nenv >"%s"\n' "$work/program-env" >"$checkout/build/run/app/vorentix"
chmod +x "$checkout/scripts/"* "$work/bin/cmake" "$checkout/build/run/app/vorentix"

# scripts/run with ROOT as /sys: the VORENTIX_PORTS that the program it starts gets ("none" for
# none), or "stopped" and the status that the run ends with before the program starts. Further
# arguments: NAME=VALUE for the environment.
run_choice() { # ROOT SIMULATOR [NAME=VALUE...]
  local root="$1" status=0
  cp "$2" "$checkout/build/run/tools/simulator/vorentix-sim"
  rm -f "$work/program-env"
  shift 2
  # shellcheck disable=SC2016 # expanded by the inner shell
  env -u VORENTIX_PORTS PATH="$work/bin:$PATH" "$@" unshare --mount --propagation private bash -c '
    mount --bind "$1" /sys || exit 3
    "$2"' choice "$root" "$checkout/scripts/run" >/dev/null 2>&1 || status=$?
  if [ -f "$work/program-env" ]; then
    sed -n 's/^VORENTIX_PORTS=//p' "$work/program-env" | grep . || echo none
  else
    echo "stopped $status"
  fi
}
choice_tried=false
if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private mount --bind "$work" /sys 2>/dev/null; then
  choice_tried=true
fi

# expected result | devices
cases=(
  "none|"
  "none|platform:ttyS0 platform:ttyS1"
  "none|usb:ttyACM0:2341:0043"
  "none|port:ttyUSB0:0403:6001"
  "none|port:ttyUSB0:10c4:ea61 usb:ttyACM0:1a86:55d4"
  "bridge|port:ttyUSB0:10c4:ea60"
  "bridge|platform:ttyS0 usb:ttyACM0:2341:0043 port:ttyUSB3:10c4:ea70"
  "bridge|port:ttyUSB0:10C4:EA71"
  "bridge|usb:ttyACM0:1a86:55d3"
  "bridge|usb:ttyCH343USB0:1a86:55d3"
)
n=0
for case in "${cases[@]}"; do
  expected="${case%%|*}"
  read -ra devices <<<"${case#*|}"
  root="$work/sys$((++n))"
  make_sysfs "$root" "${devices[@]}"
  found=none
  if generator_bridge_attached "$root"; then found=bridge; fi
  [ "$found" = "$expected" ] || fail "${devices[*]:-no devices}: $found found, $expected expected"
  if $choice_tried; then
    ports="$(run_choice "$root" "$work/stub-sim")"
    simulated="5=/dev/pts/7|stub"
    [ "$expected" = none ] || simulated=none
    [ "$ports" = "$simulated" ] || fail "${devices[*]:-no devices}: the program that scripts/run started got VORENTIX_PORTS $ports"
  fi
done

if $choice_tried; then
  # Ports given are used as they are; a simulator that does not start stops the run.
  [ "$(run_choice "$work/sys1" "$work/stub-sim" VORENTIX_PORTS="3=/dev/ttyS9|given")" = "3=/dev/ttyS9|given" ] ||
    fail "the ports given were not handed on as they are"
  [ "$(run_choice "$work/sys1" "$work/failing-sim")" = "stopped 1" ] || fail "a simulator that did not start did not stop the run"
else
  echo "scripts/run's choice not tried: standing a tree in for /sys needs root"
fi

echo "the look for a generator bridge holds"
