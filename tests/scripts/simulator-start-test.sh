#!/usr/bin/env bash
# The start of the generator simulator by scripts/run, with stand-in simulators: the port handed on
# is the one this start printed, and a simulator that does not start stops the run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=scripts/simulator.sh
source "${1:-$here/../../scripts/simulator.sh}"

work="$(mktemp -d)"
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

fake() { # NAME BODY: a stand-in simulator
  printf '#!/bin/sh\n%s\n' "$2" >"$work/$1"
  chmod +x "$work/$1"
  echo "$work/$1"
}

# An earlier run's log, and a simulator that takes a moment before it prints its port.
logs="$work/logs"
mkdir "$logs"
echo "3=/dev/pts/99|earlier run" >"$logs/simulator.log"
cp "$logs/simulator.log" "$logs/simulator.ABCDEF.log"
slow="$(fake slow 'sleep 0.3; echo "7=/dev/pts/new|this run"; exec sleep 60')"
start_simulator "$logs" "$slow" 2>"$work/stderr" || fail "the simulator was taken as not started: $(cat "$work/stderr")"
started+=("$sim_pid")
[ "$sim_port" = "7=/dev/pts/new|this run" ] || fail "the port handed on is '$sim_port'"
kill -0 "$sim_pid" 2>/dev/null || fail "sim_pid is not the running simulator"

# Simulators that do not start: each is told, with its output, and none is left running.
sim_wait_tenths=5
for body in 'echo "unknown option --modle" >&2; exit 2' \
  'echo "Usage: vorentix-sim [options]"; exit 0' \
  'exec sleep 60' \
  'printf "7=/dev/pts/3|no line end"; exec sleep 60'; do
  if start_simulator "$logs" "$(fake failing "$body")" 2>"$work/stderr"; then
    started+=("$sim_pid")
    fail "a simulator that did not start was taken, port '$sim_port': $body"
  fi
  grep -q "did not start" "$work/stderr" || fail "not told: $body"
  [ -z "$sim_pid" ] || fail "sim_pid left set: $body"
  # The last job is the simulator: one still running had to be stopped (143: by SIGTERM).
  status=0
  wait $! || status=$?
  [[ $body != *"sleep 60"* ]] || [ "$status" -eq 143 ] || fail "left running: $body"
done
grep -q "no line end" "$work/stderr" || fail "the simulator's output was not shown"
echo "the simulator start holds"
