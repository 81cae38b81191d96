#!/bin/bash
# Runs a Win32 program under a quiet, non-interactive 32-bit Wine.
#   wine-run.sh PROGRAM.exe ARGS...   run it (the prefix is made on first use)
#   wine-run.sh --prepare             only make the prefix
# WINEPREFIX names the prefix (the build tree's launcher sets it). Without DISPLAY an Xvfb display
# is started for this one run and stopped afterwards by its process id.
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

xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 num <"$fifo" || num=
  rm -f "$fifo"
  [ -n "$num" ] || { echo "wine-run.sh: Xvfb did not start" >&2; kill "$xvfb_pid" 2>/dev/null; exit 125; }
  export DISPLAY=:$num
fi

# When no wineserver runs for the prefix, start one and Wine's system processes with their output
# on /dev/null: otherwise they inherit ctest's pipe and ctest waits seconds for every test.
if wineserver -p"${WINE_PERSIST:-20}" </dev/null >/dev/null 2>&1; then
  wine wineboot </dev/null >/dev/null 2>&1
fi
wine "$@"
rc=$?
if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
exit $rc
