# Sourced by the end-to-end scripts of kvilon-calc: the arguments every one takes
# (KVILON_CALC=/path/to/kvilon-calc, EXAMPLES_DIR), a scratch folder $work removed at exit,
# and fail, which counts what did not hold.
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
