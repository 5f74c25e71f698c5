# Sourced: a quiet, private wine prefix for running Windows programs in a test.
#   wine_prepare PREFIX     creates (or reuses) the prefix
#   wine_run PROGRAM ARGS   runs a program there, with a time limit
#   wine_settle             waits until every program in the prefix has ended
#   wine_unix_path WINPATH  the Linux path of a Windows path
# No menu entries or file associations leak into the real desktop, no Mono
# or Gecko download is offered, and nothing needs a display.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

wine_prepare() {
  export WINEPREFIX
  WINEPREFIX=$(realpath -m "$1")
  mkdir -p "$WINEPREFIX"
  timeout 300 wineboot --init >/dev/null 2>&1
  wine_settle
}

wine_run() {
  timeout 120 wine "$@"
}

# The server ends a few seconds after the last program in the prefix.
wine_settle() {
  timeout 120 wineserver -w
}

wine_unix_path() {
  winepath -u "$1" 2>/dev/null
}
