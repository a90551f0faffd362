#!/usr/bin/env bash
# The private Wine prefix in which a Windows build's tests run.
#   wine-env.sh start PREFIX      make the prefix when missing, start its wineserver, warm it up
#   wine-env.sh stop PREFIX       stop that prefix's wineserver (and only that one)
#   wine-env.sh run PREFIX PROG [ARGS...]   run a Windows program there (CTest's emulator)
# Wine's own output goes to PREFIX.log, never to the caller's pipes: a wineserver that inherited
# them would hold them open and the caller (CTest, Ninja) would wait for it.
set -euo pipefail

command=${1:?command}
prefix=${2:?prefix}
case "$prefix" in /*) ;; *) prefix=$PWD/$prefix ;; esac
export WINEPREFIX=$prefix WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
log=$prefix.log

# Makes the prefix once; concurrent callers wait for the first.
prepare() {
  mkdir -p "$(dirname "$prefix")"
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

case "$command" in
  start)
    prepare
    serve ""
    wine cmd /c exit </dev/null >>"$log" 2>&1
    ;;
  stop)
    [ -d "$prefix" ] || exit 0
    wineserver -k </dev/null >>"$log" 2>&1 || true
    wineserver -w </dev/null >>"$log" 2>&1 || true
    ;;
  run)
    shift 2
    prepare
    # Outside a CTest run (test discovery while building) a server is started here, detached
    # and warm, and goes a while after the program; inside one, the fixture's is there already.
    if [ -z "${SW_WINE_SERVED:-}" ]; then
      serve 30
      wine cmd /c exit </dev/null >>"$log" 2>&1
    fi
    exec wine "$@" </dev/null 2>>"$log"
    ;;
  *)
    echo "usage: $0 start|stop|run PREFIX [PROGRAM ARGS...]" >&2
    exit 2
    ;;
esac
