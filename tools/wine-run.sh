#!/bin/bash
# Runs a Win32 program under a quiet, non-interactive 32-bit Wine.
#   wine-run.sh PROGRAM.exe ARGS...   run it (the prefix is made on first use)
#   wine-run.sh --prepare             only make the prefix
# WINEPREFIX names the prefix (the build tree's launcher sets it). Without DISPLAY every run on
# the prefix shares one Xvfb display, started by the first and stopped by its process id once no
# run has used it for a while: Wine's desktop process (explorer) is shared by every program of the
# prefix and lives on the display it was started on, so a display per run would take the desktop
# down under the other runs whenever the run that started it ended.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
export WINEPREFIX WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"   # never ask for Mono or Gecko
# zh_CN.UTF-8: ANSI and OEM code page 936 (GBK); Chinese file names need the glibc locale too.
export LC_ALL=zh_CN.UTF-8

prepare_prefix() {
  wineboot -i || return 1
  local reg=$WINEPREFIX/trud-settings.reg
  # Managed=N: with no window manager on Xvfb, destroying a managed window waits ~2 s.
  # Audio="": no sound device probing; PlaySound fails at once instead of hanging.
  # ShowCrashDialog=0: a crashing program ends (and its test fails) instead of waiting on a dialog.
  cat > "$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"=""

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
  wine regedit /S "$reg" || return 1
  # Marlett draws the caption buttons. Only it: with Wine's Tahoma present the dialog font maps
  # to Tahoma and Chinese shows as boxes; without it every face falls back to the CJK font.
  ln -sf /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wineserver -w
  touch "$WINEPREFIX/.trud-ready"
}

if [ ! -f "$WINEPREFIX/.trud-ready" ]; then
  mkdir -p "$WINEPREFIX"
  ( flock 9; [ -f "$WINEPREFIX/.trud-ready" ] || prepare_prefix </dev/null >/dev/null 2>&1 ) 9>"$WINEPREFIX.lock"
  [ -f "$WINEPREFIX/.trud-ready" ] || { echo "wine-run.sh: making $WINEPREFIX failed" >&2; exit 125; }
fi
[ "${1:-}" = "--prepare" ] && exit 0

# The shared display: "$WINEPREFIX.xvfb" holds its Xvfb's process id and display number; each run
# that uses it has a file named after its own process id in "$WINEPREFIX.runs".
display_state=$WINEPREFIX.xvfb
display_runs=$WINEPREFIX.runs
display_idle_seconds=${WINE_DISPLAY_IDLE:-40}   # longer than the wineserver's persistence

# --keep-display PID: stops that Xvfb once no run has used it for display_idle_seconds.
if [ "${1:-}" = "--keep-display" ]; then
  xvfb=$2
  while sleep 5; do
    (
      flock 8
      for run in "$display_runs"/*; do
        [ -e "$run" ] || continue
        kill -0 "${run##*/}" 2>/dev/null || rm -f "$run"
      done
      read -r pid _ <"$display_state" 2>/dev/null
      [ "$pid" = "$xvfb" ] || exit 1   # replaced meanwhile: not this keeper's any more
      if [ -z "$(ls -A "$display_runs" 2>/dev/null)" ] &&
         [ $(( $(date +%s) - $(stat -c %Y "$display_state") )) -ge "$display_idle_seconds" ]; then
        kill "$xvfb" 2>/dev/null
        rm -f "$display_state"
        exit 1
      fi
    ) 8>"$WINEPREFIX.xvfb.lock" || exit 0
  done
  exit 0
fi

use_shared_display() {
  local pid= num= fifo
  exec 8>"$WINEPREFIX.xvfb.lock"
  flock 8
  [ -f "$display_state" ] && read -r pid num <"$display_state"
  if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null || [ ! -e "/tmp/.X11-unix/X$num" ]; then
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 8>&- &
    pid=$!
    read -r -t 10 num <"$fifo" || num=
    rm -f "$fifo"
    if [ -z "$num" ]; then
      kill "$pid" 2>/dev/null
      flock -u 8
      echo "wine-run.sh: Xvfb did not start" >&2
      exit 125
    fi
    echo "$pid $num" >"$display_state"
    setsid "$0" --keep-display "$pid" </dev/null >/dev/null 2>&1 8>&- &
  fi
  mkdir -p "$display_runs"
  : >"$display_runs/$$"
  touch "$display_state"
  flock -u 8
  exec 8>&-
  export DISPLAY=:$num
}

shared_display=
if [ -z "${DISPLAY:-}" ]; then
  use_shared_display
  shared_display=1
fi

# When no wineserver runs for the prefix, start one and Wine's system processes with their output
# on /dev/null: otherwise they inherit ctest's pipe and ctest waits seconds for every test.
if wineserver -p"${WINE_PERSIST:-20}" </dev/null >/dev/null 2>&1; then
  wine wineboot </dev/null >/dev/null 2>&1
fi
# Wine's desktop process is shared by every program of the prefix and inherits the standard error
# of the program that starts it; ctest waits for a test's output to close, so the test that
# started it would wait for as long as other tests keep the desktop up. TRUD_DESKTOP_KEEPER names
# a program that makes the desktop with its output on /dev/null and holds it while runs come (one
# at a time, under flock; it ends 30 s after the last run touched its marker).
keep_desktop() {
  local keeper=${TRUD_DESKTOP_KEEPER:-} marker=$WINEPREFIX.desktop-marker
  [ -n "$keeper" ] && [ -f "$keeper" ] || return 0
  (
    flock 6
    if flock -n "$WINEPREFIX.desktop-held" true; then
      rm -f "$marker"
      setsid flock "$WINEPREFIX.desktop-held" wine "$keeper" "Z:$marker" </dev/null >/dev/null 2>&1 6>&- &
      for _ in $(seq 200); do [ -e "$marker" ] && break; sleep 0.05; done
    fi
    touch "$marker" 2>/dev/null
  ) 6>"$WINEPREFIX.desktop-lock"
}
keep_desktop

wine "$@"
rc=$?
if [ -n "$shared_display" ]; then
  touch "$display_state" 2>/dev/null
  rm -f "$display_runs/$$"
fi
exit $rc
