#!/usr/bin/env bash
# Starts the window, or explains why it can't open and what to use instead.
bin="$1"

no_window() {
  echo "Kombiva: $1, so the window can't open." >&2
  echo "Use the command-line tool instead:  $bin/kombiva-cli --help" >&2
  exit 1
}

case "${QT_QPA_PLATFORM:-}" in
  offscreen* | minimal*) no_window "QT_QPA_PLATFORM=$QT_QPA_PLATFORM shows windows nowhere" ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  no_window "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)"
fi

"$bin/kombiva"
status=$?
# Qt aborts when it can't reach the display it was given.
if [ "$status" -eq 134 ]; then
  no_window "the display ${WAYLAND_DISPLAY:-${DISPLAY:-}} could not be opened"
fi
exit "$status"
