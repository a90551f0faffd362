#!/usr/bin/env bash
# The private Wine prefix in which a Windows build's tests run.
#   wine-env.sh start PREFIX      make the prefix when missing, start its wineserver, warm it up,
#                                 and start an Xvfb for its programs' windows (where installed)
#   wine-env.sh stop PREFIX       stop that prefix's wineserver and Xvfb (and only those)
#   wine-env.sh run PREFIX PROG [ARGS...]   run a Windows program there (CTest's emulator)
# Its programs trust the tree (SCRUBWARDEN_WINE_TRUST_TREE=1), so the tests reach the steps that
# act under Wine; a caller that sets the variable itself (the default mode's tests) keeps its own.
# Wine's own output goes to PREFIX.log, never to the caller's pipes: a wineserver that inherited
# them would hold them open and the caller (CTest, Ninja) would wait for it.
set -euo pipefail

command=${1:?command}
prefix=${2:?prefix}
case "$prefix" in /*) ;; *) prefix=$PWD/$prefix ;; esac
export WINEPREFIX=$prefix WINEDEBUG=-all SCRUBWARDEN_WINE_TRUST_TREE=${SCRUBWARDEN_WINE_TRUST_TREE-1}
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
log=$prefix.log
# A home of its own beside the prefix: Wine links the prefix's Desktop and Documents to the
# home's, and its menu builder puts desktop menu entries for the prefix's file types there.
export HOME=$prefix.home XDG_CONFIG_HOME=$prefix.home/.config XDG_CACHE_HOME=$prefix.home/.cache \
  XDG_DATA_HOME=$prefix.home/.local/share
# The fixture's Xvfb: its display number and its process.
display_file=$prefix.display
xvfb_pid=$prefix.xvfb

# Makes the prefix once; concurrent callers wait for the first.
prepare() {
  mkdir -p "$(dirname "$prefix")" "$HOME"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    wine wineboot --init </dev/null >>"$log" 2>&1
    wineserver -w </dev/null >>"$log" 2>&1
  fi
  flock -u 9
}

# A server for the prefix, detached from our pipes (a running one is left as it is). `persist`
# is how long it outlives its last client: "" for as long as it is not stopped.
serve() {
  wineserver "-p$1" </dev/null >>"$log" 2>&1 || true
}

# An Xvfb on a display number it picks itself (-displayfd), detached from our pipes, so that the
# programs run in the prefix can make windows; none where Xvfb is not installed.
start_display() {
  stop_display
  command -v Xvfb >/dev/null || return 0
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" </dev/null \
    >>"$log" 2>&1 &
  echo $! >"$xvfb_pid"
  for _ in $(seq 100); do
    [ -s "$display_file" ] && return 0
    kill -0 "$(cat "$xvfb_pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "wine-env.sh: Xvfb did not start" >&2
  stop_display
  return 1
}

stop_display() {
  if [ -f "$xvfb_pid" ]; then
    kill "$(cat "$xvfb_pid")" 2>/dev/null || true
    rm -f "$xvfb_pid"
  fi
  rm -f "$display_file"
}

# DISPLAY for the fixture's Xvfb while it runs.
use_display() {
  if [ -s "$display_file" ] && [ -f "$xvfb_pid" ] && kill -0 "$(cat "$xvfb_pid")" 2>/dev/null; then
    export DISPLAY=":$(head -n1 "$display_file")"
  fi
}

# Whether `output` is only what Wine's start says when it could not create the process.
not_started() {
  grep -q "ShellExecuteEx failed" "$1" &&
    ! grep -v -e "ShellExecuteEx failed" -e "Application could not be started" "$1" | grep -q .
}

case "$command" in
  start)
    prepare
    start_display
    use_display
    # A server left from a run outside CTest (test discovery while building) has its desktop
    # without the display: the fixture's starts anew.
    wineserver -k </dev/null >>"$log" 2>&1 || true
    wineserver -w </dev/null >>"$log" 2>&1 || true
    serve ""
    wine cmd /c exit </dev/null >>"$log" 2>&1
    ;;
  stop)
    stop_display
    [ -d "$prefix" ] || exit 0
    wineserver -k </dev/null >>"$log" 2>&1 || true
    wineserver -w </dev/null >>"$log" 2>&1 || true
    ;;
  run)
    shift 2
    prepare
    use_display
    # Outside a CTest run (test discovery while building) a server is started here, detached
    # and warm, and goes a while after the program; inside one, the fixture's is there already.
    if [ -z "${SW_WINE_SERVED:-}" ]; then
      serve 30
      wine cmd /c exit </dev/null >>"$log" 2>&1
    fi
    # Under load, Wine's start now and then fails to create the process at all ("ShellExecuteEx
    # failed"), before the program has run: only then is it started again, at most twice.
    out=$(mktemp)
    trap 'rm -f "$out"' EXIT
    for attempt in 1 2 3; do
      status=0
      { wine "$@" </dev/null 2>>"$log" | tee "$out"; } || status=${PIPESTATUS[0]}
      [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] && not_started "$out" || break
      echo "wine-env.sh: Wine did not start $1; starting it again" >>"$log"
    done
    exit "$status"
    ;;
  *)
    echo "usage: $0 start|stop|run PREFIX [PROGRAM ARGS...]" >&2
    exit 2
    ;;
esac
