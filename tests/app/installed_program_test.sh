#!/usr/bin/env bash
# The installed desktop program with a read-only program folder and a fresh HOME: it starts,
# opens a scheme and keeps the user's files in the user's folders, writing nothing beside
# itself.
#
#   bash tests/app/installed_program_test.sh BUILD_DIR SCHEME.sxm

set -u
build=${1:?build folder}
scheme=${2:?scheme}

work=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install" >&2; exit 1; }
program=$(dirname "$(find "$work/prefix" -path '*/kvilon/kvilon' -type f | head -n 1)")
[[ -x $program/kvilon ]] || { echo "FAIL: no installed program" >&2; exit 1; }
[[ -f $program/installed ]] || fail "the installed folder carries no mark"
chmod -R a-w "$program"
listing() { (cd "$program" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

home=$work/home
mkdir -p "$home" "$work/run" "$work/schemes"
chmod 700 "$work/run"
cp "$scheme" "$work/schemes/"
opened=$work/schemes/$(basename "$scheme")

env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" \
    XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen "$program/kvilon" "$opened" \
    >"$work/out.txt" 2>&1 &
pid=$!
config=$home/.config/Kvilon/ravo.cfg
for _ in $(seq 1 150); do
    [[ -s $config ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null
else
    fail "the program ended by itself: $(cat "$work/out.txt")"
fi
pid=

[[ $(cat "$config" 2>/dev/null) == "name_shema=$opened" ]] || fail "ravo.cfg: $(cat "$config" 2>&1)"
[[ -d $home/.cache/Kvilon/TEMP ]] || fail "no TEMP in the cache folder"

# The calculator finds a report template the user adapted in the data folder, as the window does.
python3 - "$program/blank.rtf" "$home/.local/share/Kvilon/blank.rtf" <<'PY'
import sys
text = open(sys.argv[1], 'rb').read()
at = text.find(b'\\par')
open(sys.argv[2], 'wb').write(text[:at] + b' OWN-TEMPLATE' + text[at:])
PY
env -u XDG_DATA_HOME HOME="$home" "$program/kvilon-calc" calc "$opened" \
    --report "$work/report.rtf" >/dev/null 2>&1 || fail "kvilon-calc calc --report"
grep -q OWN-TEMPLATE "$work/report.rtf" 2>/dev/null || fail "kvilon-calc ignored the user's template"

[[ $(listing) == "$before" ]] || fail "the program folder changed: $(diff <(echo "$before") <(listing))"

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed program: ok"
