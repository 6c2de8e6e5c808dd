#!/usr/bin/env bash
# End-to-end checks of kvilon-calc on the example schemes.
#
#   KVILON_CALC=/path/to/kvilon-calc bash tests/app/kvilon_calc_test.sh EXAMPLES_DIR
#
# For every EXAMPLES_DIR/*.json: import reproduces the committed .sxm byte for byte,
# copy of the .sxm is byte-identical, and dump followed by import gives the same bytes.
# Then the failures: missing, damaged and malformed inputs and bad usage must end with
# exit status 2, a one-line message on stderr and no output file.

set -u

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

# --- Round trips of the examples -------------------------------------------------------

shopt -s nullglob
sources=("$examples"/*.json)
((${#sources[@]} > 0)) || fail "no example schemes (*.json) in $examples"

for json in "${sources[@]}"; do
    name=$(basename "$json" .json)
    sxm=$examples/$name.sxm
    if [[ ! -f $sxm ]]; then
        fail "$name: committed $sxm is missing"
        continue
    fi

    "$calc" import "$json" "$work/$name.sxm" ||
        fail "$name: import exited with status $?"
    cmp -s "$work/$name.sxm" "$sxm" ||
        fail "$name: import of $name.json differs from the committed $name.sxm (regenerate it?)"

    "$calc" copy "$sxm" "$work/$name.copy.sxm" ||
        fail "$name: copy exited with status $?"
    cmp -s "$work/$name.copy.sxm" "$sxm" ||
        fail "$name: copy of $name.sxm is not byte-identical"

    "$calc" dump "$sxm" >"$work/$name.dump.json" ||
        fail "$name: dump exited with status $?"
    "$calc" import "$work/$name.dump.json" "$work/$name.again.sxm" ||
        fail "$name: import of the dump exited with status $?"
    cmp -s "$work/$name.again.sxm" "$sxm" ||
        fail "$name: dump and import again do not give the same bytes"
done

# --- Failures --------------------------------------------------------------------------

# expect_failure DESCRIPTION OUTPUT-OR-EMPTY COMMAND...
# The command must exit with 2, print nothing on stdout, exactly one non-empty line on
# stderr, and leave no file (not even a temporary one) whose name starts with OUTPUT.
expect_failure() {
    local what=$1 out=$2
    shift 2
    "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    ((status == 2)) || fail "$what: exit status $status, expected 2"
    [[ ! -s $work/stdout ]] || fail "$what: wrote to stdout"
    local lines
    lines=$(wc -l <"$work/stderr")
    if ((lines != 1)) || [[ -z $(tr -d '[:space:]' <"$work/stderr") ]]; then
        fail "$what: expected a one-line message on stderr, got $lines line(s):"
        sed 's/^/    /' "$work/stderr" >&2
    fi
    if [[ -n $out ]]; then
        local left=("$out"*)
        ((${#left[@]} == 0)) || fail "$what: left output behind: ${left[*]}"
    fi
}

sample=${sources[0]:-}
sample_sxm=${sample%.json}.sxm
bad=$work/bad
mkdir -p "$bad"

# Missing input.
expect_failure "dump of a missing file" "" "$calc" dump "$bad/missing.sxm"
expect_failure "copy of a missing file" "$bad/out-missing.sxm" \
    "$calc" copy "$bad/missing.sxm" "$bad/out-missing.sxm"
expect_failure "import of a missing file" "$bad/out-missing-json.sxm" \
    "$calc" import "$bad/missing.json" "$bad/out-missing-json.sxm"

# Damaged schemes, made from a good one.
if [[ -f $sample_sxm ]]; then
    # The first section record starts after the Param header and record and the Shem
    # header; its length follows N_uch and N_pred.
    first_section=$((30 + 248 + 30))
    head -c $((first_section + 100)) "$sample_sxm" >"$bad/cut-in-record.sxm"
    head -c 25 "$sample_sxm" >"$bad/cut-in-header.sxm"
    cp "$sample_sxm" "$bad/letters-in-number.sxm"
    printf 'abc' | dd of="$bad/letters-in-number.sxm" bs=1 seek=$((first_section + 12 + 20)) \
        conv=notrunc status=none
    for damaged in cut-in-record cut-in-header letters-in-number; do
        expect_failure "dump of $damaged.sxm" "" "$calc" dump "$bad/$damaged.sxm"
        expect_failure "copy of $damaged.sxm" "$bad/out-$damaged.sxm" \
            "$calc" copy "$bad/$damaged.sxm" "$bad/out-$damaged.sxm"
    done
fi

# Bad JSON: description, then the document.
json_cases=(
    "unknown field"            '{"Shem": [{"N_uch": 1, "Dlina": 2.5}]}'
    "unknown table"            '{"Param": null, "Sher": []}'
    "text for an integer"      '{"Shem": [{"N_uch": "1"}]}'
    "fraction for an integer"  '{"Mest": [{"n_zap": 1.5}]}'
    "number for a boolean"     '{"Mest": [{"ne_raschet": 1}]}'
    "record not an object"     '{"Etaz": ["1"]}'
    "not an object"            '[]'
    "unclosed array"           '{"Shem": ['
    "empty document"           ''
)
for ((i = 0; i < ${#json_cases[@]}; i += 2)); do
    printf '%s' "${json_cases[i + 1]}" >"$bad/case$i.json"
    expect_failure "import with ${json_cases[i]}" "$bad/out-case$i.sxm" \
        "$calc" import "$bad/case$i.json" "$bad/out-case$i.sxm"
done
if [[ -n $sample ]]; then
    head -c 3000 "$sample" >"$bad/cut.json"
    expect_failure "import of a cut-off JSON file" "$bad/out-cut.sxm" \
        "$calc" import "$bad/cut.json" "$bad/out-cut.sxm"
    expect_failure "import into a missing folder" "" \
        "$calc" import "$sample" "$bad/no/such/folder/out.sxm"
fi

# Bad usage: exit status 2, a message, and nothing written (the message may carry the
# usage text). Run in an empty folder so that a stray output would show.
mkdir -p "$work/usage"
usage_cases=("" "dump" "frob a b" "import only-one.json" "copy a b c" "dump a b")
for args in "${usage_cases[@]}"; do
    # shellcheck disable=SC2086  # the arguments are split on purpose
    (cd "$work/usage" && "$calc" $args) >"$work/stdout" 2>"$work/stderr"
    status=$?
    ((status == 2)) || fail "usage '$args': exit status $status, expected 2"
    [[ -s $work/stderr ]] || fail "usage '$args': no message on stderr"
    [[ -z $(ls -A "$work/usage") ]] || fail "usage '$args': wrote $(ls -A "$work/usage")"
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "kvilon-calc: all checks passed (${#sources[@]} example schemes)"
