#!/bin/sh
# The tutorial's word processor: opens one SDK document with the desktop's own
# document opener. Usage: write PATH
#
# PATH comes as the tutorial gives it, relative to the current directory with
# "\" between its parts. VOXTRA_SHOW_COMMAND=maximized asks for a maximised
# window; none of the openers below takes such a request, so it ends here.
# The opener's exit status is the script's: 3 (xdg-open's "no method
# available") tells the tutorial that nothing on this computer opens the
# document, and so does a desktop without any opener.

[ $# -ge 1 ] || exit 2

# Each "\" becomes "/", by the shell alone: nothing else but the opener runs.
rest=$1
document=
while :; do
    case $rest in
    *\\*)
        document=$document${rest%%\\*}/
        rest=${rest#*\\}
        ;;
    *)
        document=$document$rest
        break
        ;;
    esac
done

# The opener may hand the file to a program that runs elsewhere (a running
# word processor, a D-Bus service), so a relative path is made whole here;
# unless the whole path is longer than the system takes (4,095 bytes), as in
# an SDK folder that deep: no program could open it by that path, and the
# opener, started here, opens the relative one.
case $document in
/*) ;;
*)
    if [ -n "$PWD" ] && [ $((${#PWD} + 1 + ${#document})) -le 4095 ]; then
        document=$PWD/$document
    else
        document=./$document
    fi
    ;;
esac

if command -v xdg-open >/dev/null 2>&1; then
    exec xdg-open "$document"
fi
if command -v gio >/dev/null 2>&1; then
    exec gio open "$document"
fi
for office in libreoffice soffice; do
    if command -v "$office" >/dev/null 2>&1; then
        exec "$office" --writer "$document"
    fi
done
if command -v abiword >/dev/null 2>&1; then
    exec abiword "$document"
fi
exit 3
