#!/usr/bin/env bash
# Start-up time and idle memory of the program: the time from starting the
# process until its main window is on screen, and the resident memory once
# it has sat idle for a while after that. Runs under Xvfb, started here when
# DISPLAY is unset. Every folder the program writes goes to a temporary home.
#
# usage: bench/startup.sh [path/to/quilbo] [runs]    (defaults: build/quilbo, 5)
# The program is ended with SIGKILL: it treats SIGTERM as a crash and reports it.
# env:   IDLE_SECONDS (default 3): how long the program idles before the memory reading.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$here/build/quilbo}"
runs="${2:-5}"
idle="${IDLE_SECONDS:-3}"

[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 1; }
command -v xwininfo >/dev/null || { echo "xwininfo is needed (Debian package x11-utils)" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "Xvfb is needed (Debian package xvfb)" >&2; exit 1; }
  display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 1 500); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.01
  done
  xwininfo -root >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }
fi

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The main window is titled after the product; the splash screen has no title.
main_window_viewable() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Quilbo [0-9]/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

printf '%-5s %12s %14s\n' run startup_ms idle_rss_mib
times=()
for run in $(seq 1 "$runs"); do
  home="$work/home$run"
  mkdir -p "$home"
  start=$(now_ms)
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb "$program" >"$work/out$run.log" 2>&1 &
  app_pid=$!
  until main_window_viewable; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      echo "the program ended before its window showed; its output:" >&2
      cat "$work/out$run.log" >&2
      exit 1
    fi
    sleep 0.005
  done
  elapsed=$(( $(now_ms) - start ))
  sleep "$idle"
  rss_kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$app_pid/status")
  kill -KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  times+=("$elapsed")
  awk -v r="$run" -v t="$elapsed" -v k="$rss_kib" 'BEGIN {printf "%-5s %12d %14.1f\n", r, t, k / 1024}'
done

median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "median start-up: ${median} ms over $runs runs"
