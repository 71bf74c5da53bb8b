# The start of the generator simulator for scripts/run, which sources this file (so do its tests).

# generator_bridge_attached SYS_ROOT
# Whether a USB serial bridge of the generator is plugged in, found as the program finds it: a tty
# in sysfs (SYS_ROOT, normally /sys) whose USB device, the nearest one above it with ids, is a
# CP210x (10C4:EA60, EA70, EA71) or a CH343 (1A86:55D3). A modem or a built-in port does not count.
generator_bridge_attached() {
  local root link dir vendor product
  root="$(realpath -e "$1")" || return 1
  for link in "$root"/class/tty/*/device; do
    dir="$(realpath -e "$link" 2>/dev/null)" || continue
    while [[ $dir == "$root"/* ]]; do
      if [ -f "$dir/idVendor" ] && [ -f "$dir/idProduct" ]; then
        read -r vendor <"$dir/idVendor" || :
        read -r product <"$dir/idProduct" || :
        case "${vendor^^}:${product^^}" in
          10C4:EA60 | 10C4:EA70 | 10C4:EA71 | 1A86:55D3) return 0 ;;
        esac
        break
      fi
      dir="${dir%/*}"
    done
  done
  return 1
}

# start_simulator LOG_DIR SIMULATOR [OPTION...]
# Starts the simulator in the background, its output going to a new file in LOG_DIR, and waits for
# its first line, the port entry (sim_wait_tenths tenths of a second, 100 by default). Sets sim_pid,
# sim_log and sim_port. A simulator that ends, prints no port entry or does not print in time is
# told on standard error with its output, stopped, and the function returns 1.
start_simulator() {
  local dir="$1" waited=0
  shift
  sim_pid=""
  sim_port=""
  # A file of this start alone: a log of an earlier run can never be read for this run's port.
  sim_log="$(mktemp "$dir/simulator.XXXXXX.log")" || return 1
  "$@" >"$sim_log" 2>&1 &
  sim_pid=$!
  # Only a whole line counts: read fails on one that is still being written.
  until IFS= read -r sim_port <"$sim_log"; do
    if ! kill -0 "$sim_pid" 2>/dev/null || ((++waited > ${sim_wait_tenths:-100})); then
      sim_port=""
      break
    fi
    sleep 0.1
  done
  if [[ $sim_port == [0-9]*=/* ]] && kill -0 "$sim_pid" 2>/dev/null; then
    return 0
  fi
  kill "$sim_pid" 2>/dev/null || true
  sim_pid=""
  {
    echo "The generator simulator did not start ($*); its output:"
    cat "$sim_log"
  } >&2
  return 1
}

# simulator_unless_generator LOG_DIR SIMULATOR [OPTION...]
# scripts/run's choice before the program starts: unless VORENTIX_PORTS names the ports or a
# generator bridge is plugged in (in /sys), it starts the simulator (see start_simulator) and
# exports its port entry as VORENTIX_PORTS. A simulator that does not start ends the run: the
# program would look for a generator that is not there.
simulator_unless_generator() {
  if [ -n "${VORENTIX_PORTS:-}" ] || generator_bridge_attached /sys; then return 0; fi
  start_simulator "$@" || exit 1
  export VORENTIX_PORTS="$sim_port"
  echo "No generator attached: the simulator answers on $VORENTIX_PORTS (its log: $sim_log)"
}
