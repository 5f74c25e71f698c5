#!/usr/bin/env bash
# Checks that Windows programs import only DLLs that come with Windows: the
# C++ runtime, winpthread, zlib and libdeflate must be linked in, or the program would
# not start alone on a user's machine.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check-windows-imports.sh PROGRAM.exe..." >&2; exit 2; }

objdump=x86_64-w64-mingw32-objdump
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|comctl32|comdlg32|ole32|oleaut32|uxtheme|shcore|msvcrt|ucrtbase|ws2_32|bcrypt|ntdll|version|api-ms-win-[a-z0-9-]+)\.dll$'

status=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$imports" ] || { echo "$program: no imports found (not a Windows program?)"; status=1; continue; }
  while read -r dll; do
    if ! grep -qiE "$system_dlls" <<<"$dll"; then
      echo "$program imports $dll, which Windows does not bring"
      status=1
    fi
  done <<<"$imports"
  echo "$program: $(tr '\n' ' ' <<<"$imports")"
done
exit $status
