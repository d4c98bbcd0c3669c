#!/bin/sh
# Checks orvex.exe as a Windows user gets it: it imports from Windows' own
# DLLs and no other (the C and C++ runtimes and freeglut are linked in), and
# its header carries no time stamp, so the same source gives the same bytes.
# Usage: exe.sh ORVEX.EXE
set -eu
exe="$1"
objdump=x86_64-w64-mingw32-objdump
headers="$($objdump -p "$exe")"
# What every Windows has: the system's own libraries and its C runtime.
own="ADVAPI32.dll GDI32.dll GLU32.dll KERNEL32.dll msvcrt.dll OPENGL32.dll USER32.dll WINMM.dll"
imports="$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)"
[ -n "$imports" ] || { echo "no imports found in $exe: is it a PE file?" >&2; exit 1; }
status=0
for dll in $imports; do
    case " $own " in
    *" $dll "*) ;;
    *) echo "$exe needs $dll, which Windows does not have of its own" >&2; status=1 ;;
    esac
done
stamp="$(printf '%s\n' "$headers" | sed -n 's/^Time\/Date[[:space:]]*//p')"
case "$stamp" in
"Thu Jan  1 00:00:00 1970") ;;
*) echo "$exe carries the time stamp $stamp: link with --no-insert-timestamp" >&2; status=1 ;;
esac
echo "imports: $(echo $imports)"
exit $status
