#!/usr/bin/env bash
# scripts/run's look for a generator bridge, on stand-in sysfs trees laid out as the kernel does:
# /sys/class/tty/<name>/device leads into the USB interface (or a port below it), and the ids sit
# on the USB device above. Only the generator's bridges keep the simulator out.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=scripts/simulator.sh
source "${1:-$here/../../scripts/simulator.sh}"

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
    ln -s "$device" "$root/class/tty/$tty/device"
  done
}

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
done

echo "the look for a generator bridge holds"
