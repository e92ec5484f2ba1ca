#!/bin/sh
# Builds the Debian package from this build tree in a scratch folder and checks it as Debian
# would: lintian finds nothing, the AppStream metadata and its launchable validate, the
# manual page renders without a warning and names every option the usage text lists, and
# the packaged executable runs.
#
# check-package.sh CPACK CPACK_CONFIG SCRATCH VERSION
set -u
cpack=$1
config=$2
scratch=$3
version=$4
failed=0

fail() {
    echo "FAIL: $*"
    failed=1
}

for tool in lintian appstreamcli man groff dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (make deps installs it)"; exit 1; }
done

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" --config "$config" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack did not build the package"
    exit 1
fi
deb=$(ls "$scratch"/velto_*.deb 2>/dev/null)
[ -f "$deb" ] || { echo "FAIL: no velto_*.deb in $scratch"; exit 1; }
echo "package: $deb"

# Errors and warnings fail, and so does any tag lintian shows by default; info and pedantic
# tags are shown for the log only. Run as root, lintian says so on stderr, which is no tag.
report=$(lintian --fail-on error,warning "$deb" 2>"$scratch/lintian.err")
status=$?
if [ "$status" != 0 ] || [ -n "$report" ]; then
    printf '%s\n' "$report"
    grep -v 'running with root privileges' "$scratch/lintian.err"
    fail "lintian reports the package (status $status)"
fi
lintian --fail-on none --display-info --pedantic "$deb" 2>/dev/null | sed 's/^/lintian (not failing): /'

root=$scratch/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

# --strict fails on any issue above pedantic; validate-tree also finds the launchable's
# desktop entry in the package, or reports it missing.
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
if [ ! -f "$metainfo" ]; then
    fail "no AppStream metadata under usr/share/metainfo"
else
    appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli validate $metainfo"
    appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree"
fi

page=$root/usr/share/man/man1/velto.1.gz
if [ ! -f "$page" ]; then
    fail "no manual page usr/share/man/man1/velto.1.gz"
else
    rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/man.err")
    [ -s "$scratch/man.err" ] && { cat "$scratch/man.err"; fail "man --warnings -l reports the page"; }
    printf '%s\n' "$rendered" | grep -q 'velto - editor' || fail "man -l renders no NAME line"
    gzip -dc "$page" | groff -wall -man -Tutf8 >/dev/null 2>"$scratch/groff.err"
    [ -s "$scratch/groff.err" ] && { cat "$scratch/groff.err"; fail "groff -wall reports the page"; }
fi

velto=$root/usr/bin/velto
answer=$("$velto" --version 2>&1)
[ "$answer" = "velto $version" ] || fail "usr/bin/velto --version says '$answer', not 'velto $version'"
# The packaged (stripped) executable draws without a display, as the installed one must.
env -u DISPLAY -u WAYLAND_DISPLAY "$velto" --render emerald -o "$scratch/emerald.png" --size 16x16 \
    || fail "usr/bin/velto --render"
[ -s "$scratch/emerald.png" ] || fail "usr/bin/velto --render wrote no picture"

# An option the usage text offers and the page leaves out is a page to update.
if [ -f "$page" ]; then
    for option in $("$velto" --help | grep -o -- '-\{1,2\}[a-z][a-z-]*' | sort -u); do
        printf '%s\n' "$rendered" | grep -q -- "\(^\|[^a-z-]\)$option\([^a-z-]\|$\)" \
            || fail "the manual page leaves out $option"
    done
fi

[ "$failed" = 0 ] && echo "PASS: the package passes lintian, AppStream, man and runs"
exit "$failed"
