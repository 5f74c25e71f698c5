#!/usr/bin/env bash
# Starts the window, or explains why it can't open and what to use instead.
bin="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Kombiva: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window can't open." >&2
  echo "Use the command-line tool instead:  $bin/kombiva-cli --help" >&2
  exit 1
fi
exec "$bin/kombiva"
