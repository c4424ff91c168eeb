#!/usr/bin/env bash
# The Debian package as a user gets it: built by cpack, unpacked into a scratch root, its control fields and
# files checked, and the installed program run from there: "quarrow extract" on an installed sample file, and
# the window on a virtual display, which must find the installed sample folder.
# Usage: test-package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack could not build the package"
fi
deb="$work/out/quarrow_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

# Debian's checker, pedantic: no error and no warning (information and pedantic tags are shown, not failed),
# and no hardening tag: the programs are built with Debian's hardening flags.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-packages.sh installs it)"
lintian -I --pedantic --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log" >&2
if grep -qE '^[EW]: ' "$work/lintian.log"; then
    fail "lintian reports errors or warnings"
fi
if grep -qE ' hardening-no-' "$work/lintian.log"; then
    fail "lintian finds a program built without hardening"
fi

# Depends come from the libraries the program links; the spreadsheet program is only suggested.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libpcre2-16-0 libxlsxwriter; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "$deb" Suggests) == *libreoffice-calc* ]] || fail "Suggests lacks the spreadsheet program"

root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$(ls -A "$root/usr/bin")" = quarrow ] || fail "usr/bin holds more than the program: $(ls -A "$root/usr/bin")"
file "$root/usr/bin/quarrow" | grep -q ', stripped' || fail "the program is not stripped: $(file "$root/usr/bin/quarrow")"
for path in usr/share/applications/quarrow.desktop usr/share/metainfo/example.quarrow.quarrow.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/quarrow.svg usr/share/man/man1/quarrow.1.gz \
    usr/share/bash-completion/completions/quarrow usr/share/zsh/vendor-completions/_quarrow \
    usr/share/fish/vendor_completions.d/quarrow.fish usr/share/quarrow/Samples/harbour-log.txt \
    usr/share/quarrow/README.md; do
    [ -f "$root/$path" ] || fail "the package lacks $path"
done
for size in 48 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/quarrow.png" | grep -q "$size x $size" ||
        fail "no ${size} x ${size} icon"
done
desktop-file-validate "$root/usr/share/applications/quarrow.desktop" || fail "desktop-file-validate refuses the entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.quarrow.quarrow.metainfo.xml" >"$work/as.log" 2>&1 ||
    {
        cat "$work/as.log" >&2
        fail "appstreamcli refuses the metainfo"
    }
MANPAGER=cat MANWIDTH=100 man -l "$root/usr/share/man/man1/quarrow.1.gz" | grep -q -- '--files-from=FILE' ||
    fail "man does not show the installed page"

# The installed program, with a private home and the scratch root as the only system data folder.
home="$work/home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_DATA_DIRS="$root/usr/share" LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM
program="$root/usr/bin/quarrow"

rows=$("$program" extract -e '\bthe the\b' -e 'Fog \w+' "$root/usr/share/quarrow/Samples/harbour-log.txt")
[ "$rows" = $'the the\nFog rolled' ] || fail "quarrow extract wrote: $rows"

# The window stores the list of sample files it finds at its first start; it is empty when it finds none,
# and only the installed folder holds samples here.
settings="$home/.config/Dervane/Quarrow.ini"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" & program=$!
    for _ in $(seq 600); do
        grep -q "^Snapshot=." "$2" 2>/dev/null && break
        kill -0 $program 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $program 2>/dev/null || { echo "FAIL: the window ended by itself" >&2; exit 1; }
    kill $program
    wait $program || true' _ "$program" "$settings" || fail "the window did not run"
grep -q '^Snapshot=.' "$settings" || fail "the window did not find the installed samples: $(cat "$settings" 2>&1)"
echo "package $(basename "$deb") passes"
