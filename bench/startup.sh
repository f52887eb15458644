#!/usr/bin/env bash
# Start-up time and idle memory of the program: the time from starting the
# process until its main window is on screen, and the resident memory and the
# number of shared libraries mapped once it has sat idle for a while after
# that. Runs under Xvfb, started here when
# DISPLAY is unset. Every folder the program writes goes to a temporary home.
#
# usage: bench/startup.sh [path/to/quilbo] [runs] [other-program title-pattern]
#   defaults: build/quilbo, 5 runs
# With a second program (another animation program, say), the two start in
# turn, each run in both orders, and the medians of both and their ratio are
# printed. The other program's main window is the first viewable window whose
# title matches the pattern (an extended regular expression).
#
# Each run starts every program twice with a new, empty home: once on a fresh
# profile, then again on the profile the first start left (warm).
# The programs are ended with SIGKILL: Quilbo treats SIGTERM as a crash and
# reports it.
# env:   IDLE_SECONDS (default 3): how long a program idles before the memory
#        reading (taken on the fresh start only).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$here/build/quilbo}"
runs="${2:-5}"
other="${3:-}"
other_title="${4:-}"
idle="${IDLE_SECONDS:-3}"

[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 1; }
if [ -n "$other" ]; then
  [ -n "$other_title" ] || { echo "a title pattern must follow $other" >&2; exit 1; }
  # The programs compared with come from Debian (bench/debian-packages.txt).
  if ! command -v "$other" >/dev/null && [ "$other" = "$(basename "$other")" ] &&
     grep -qx "$other" "$here/bench/debian-packages.txt"; then
    source "$here/scripts/setup.sh"
    quilbo_install_packages "$here/bench/debian-packages.txt"
  fi
  command -v "$other" >/dev/null || { echo "no program $other" >&2; exit 1; }
fi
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

# True once a viewable window's title matches the pattern. Quilbo's main
# window is titled after the product and its version; the splash has no title.
window_viewable() {
  local pattern="$1" id
  for id in $(xwininfo -root -tree 2>/dev/null |
                awk -v p="$pattern" 'match($0, /"[^"]*"/) && substr($0, RSTART + 1, RLENGTH - 2) ~ p {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# start_once <name> <program> <title pattern> <home> <log>: starts the program,
# waits for its window and sets `elapsed` (ms), `rss_mib` and `libs` (the
# distinct shared libraries mapped; both when measured).
start_once() {
  local name="$1" path="$2" pattern="$3" home="$4" log="$5" measure_memory="$6" start
  mkdir -p "$home"
  start=$(now_ms)
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb "$path" >"$log" 2>&1 &
  app_pid=$!
  until window_viewable "$pattern"; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      echo "$name ended before its window showed; its output:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.005
  done
  elapsed=$(( $(now_ms) - start ))
  rss_mib=""
  libs=""
  if [ "$measure_memory" = 1 ]; then
    sleep "$idle"
    rss_mib=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$app_pid/status")
    libs=$(awk '$6 ~ /\.so(\.[0-9.]+)?$/ {print $6}' "/proc/$app_pid/maps" | sort -u | wc -l)
  else
    # Long enough for whatever the program writes to its profile after showing.
    sleep 1
  fi
  kill -KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

names=(quilbo)
paths=("$program")
patterns=('^Quilbo [0-9]')
if [ -n "$other" ]; then
  names+=("$(basename "$other")")
  paths+=("$other")
  patterns+=("$other_title")
fi
count=${#names[@]}

printf '%-5s %-12s %-6s %12s %14s %10s\n' run program start startup_ms idle_rss_mib idle_libs
results="$work/results"
: >"$results"
for run in $(seq 1 "$runs"); do
  for step in $(seq 0 $((count - 1))); do
    # Every other run the other program goes first.
    i=$(( (step + run - 1) % count ))
    home="$work/home-$run-$i"
    for kind in fresh warm; do
      [ "$kind" = fresh ] && measure=1 || measure=0
      start_once "${names[$i]}" "${paths[$i]}" "${patterns[$i]}" "$home" \
        "$work/out-$run-$i-$kind.log" "$measure"
      printf '%-5s %-12s %-6s %12d %14s %10s\n' "$run" "${names[$i]}" "$kind" "$elapsed" \
        "${rss_mib:--}" "${libs:--}"
      echo "$i $kind $elapsed ${rss_mib:-0} ${libs:-0}" >>"$results"
    done
  done
done

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
for kind in fresh warm; do
  line="$kind profile:"
  declare -a med=() mem=() lib=()
  for i in $(seq 0 $((count - 1))); do
    med[$i]=$(awk -v i="$i" -v k="$kind" '$1 == i && $2 == k {print $3}' "$results" | median)
    line+=" ${names[$i]} ${med[$i]} ms"
    if [ "$kind" = fresh ]; then
      mem[$i]=$(awk -v i="$i" '$1 == i && $2 == "fresh" {print $4}' "$results" | median)
      lib[$i]=$(awk -v i="$i" '$1 == i && $2 == "fresh" {print $5}' "$results" | median)
      line+=" (${mem[$i]} MiB idle, ${lib[$i]} shared libraries)"
    fi
    [ "$i" -lt $((count - 1)) ] && line+=","
  done
  if [ "$count" -gt 1 ]; then
    line+="; ratio $(awk -v a="${med[0]}" -v b="${med[1]}" 'BEGIN {printf "%.2f", a / b}')"
    [ "$kind" = fresh ] &&
      line+=", memory ratio $(awk -v a="${mem[0]}" -v b="${mem[1]}" 'BEGIN {printf "%.2f", a / b}')"
  fi
  echo "median start-up over $runs runs, $line"
done
