# Sourced by the end-to-end scripts of kvilon-calc: the arguments every one takes
# (KVILON_CALC=/path/to/kvilon-calc, EXAMPLES_DIR), a scratch folder $work removed at exit,
# fail, which counts what did not hold, and expect_status.
calc=${KVILON_CALC:-}
examples=${1:-}
if [[ -z $calc || ! -x $calc || -z $examples || ! -d $examples ]]; then
    echo "usage: KVILON_CALC=/path/to/kvilon-calc bash $0 EXAMPLES_DIR" >&2
    exit 2
fi
calc=$(cd "$(dirname "$calc")" && pwd)/$(basename "$calc")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_status STATUS WHAT COMMAND...: runs the command, stdout to $work/out, stderr to $work/err.
expect_status() {
    local want=$1 what=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    ((got == want)) || fail "$what: exit status $got, expected $want ($(head -c 300 "$work/err"))"
}
