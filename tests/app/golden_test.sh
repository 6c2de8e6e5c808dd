#!/usr/bin/env bash
# The outputs of kvilon-calc on every example scheme against those kept in tests/golden.
#
#   KVILON_CALC=/path/to/kvilon-calc bash tests/app/golden_test.sh EXAMPLES_DIR [--update]
#
# The cases are the lines of tests/golden/commands, run on every EXAMPLES_DIR/*.sxm, and of
# tests/golden/<example>/commands for that example alone. --update writes what the program
# prints now instead of comparing (scripts/update-golden).

set -u

source "$(dirname "$0")/e2e_common.sh"

golden=$(cd "$(dirname "$0")/../golden" && pwd)
update=0
[[ ${2:-} == --update ]] && update=1

# keep NAME FILE: FILE against the kept NAME (or kept as NAME with --update).
keep() {
    local kept=$golden/$example/$1
    if ((update)); then
        cp "$2" "$kept"
    elif [[ ! -f $kept ]]; then
        fail "$example/$1: nothing kept (scripts/update-golden)"
    elif ! cmp -s "$2" "$kept"; then
        fail "$example/$1 differs: $(diff -a "$kept" "$2" | head -5 | cut -c1-200)"
    fi
}

# run_case NAME ARGUMENTS: the case in a fresh folder holding a copy of the example.
run_case() {
    local name=$1 line=$2 dir=$work/run
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$examples/$example.sxm" "$dir/"
    [[ -f $examples/$example.kvx ]] && cp "$examples/$example.kvx" "$dir/"
    local -a args outs=()
    local word
    read -ra args <<<"$line"
    for i in "${!args[@]}"; do
        word=${args[$i]}
        if [[ $word == '{scheme}' ]]; then
            args[i]=$example.sxm
        elif [[ $word =~ ^\{in:([A-Za-z0-9._-]+)\}$ ]]; then
            cp "$golden/$example/inputs/${BASH_REMATCH[1]}" "$dir/" || fail "$example/$name: no input ${BASH_REMATCH[1]}"
            args[i]=${BASH_REMATCH[1]}
        elif [[ $word =~ ^\{out\.([a-z]+)\}$ ]]; then
            args[i]=out.${BASH_REMATCH[1]}
            outs+=("${BASH_REMATCH[1]}")
        fi
    done
    (cd "$dir" && "$calc" "${args[@]}" >"$work/stdout" 2>"$work/stderr")
    echo "exit $?" >>"$work/stderr"
    keep "$name.out" "$work/stdout"
    keep "$name.err" "$work/stderr"
    local ext
    for ext in "${outs[@]}"; do
        if [[ -f $dir/out.$ext ]]; then
            keep "$name.$ext" "$dir/out.$ext"
        else
            fail "$example/$name: wrote no out.$ext"
        fi
    done
    # The scheme and its side file when the command changed them.
    for ext in sxm kvx; do
        local before=$examples/$example.$ext after=$dir/$example.$ext
        if [[ -f $after ]] && ! cmp -s "$before" "$after" 2>/dev/null; then
            keep "$name.scheme.$ext" "$after"
        elif ((!update)) && [[ -f $golden/$example/$name.scheme.$ext ]]; then
            fail "$example/$name: the command no longer changes the $ext file"
        fi
    done
}

# run_cases FILE: every case line of FILE.
run_cases() {
    local name line
    while IFS=$'\t' read -r name line; do
        [[ -z $name || $name == '#'* ]] && continue
        run_case "$name" "$line"
    done <"$1"
}

shopt -s nullglob
schemes=("$examples"/*.sxm)
((${#schemes[@]} > 0)) || fail "no example schemes in $examples"
for sxm in "${schemes[@]}"; do
    example=$(basename "$sxm" .sxm)
    if ((update)); then
        # What the cases wrote before; the cases and their inputs stay.
        find "$golden/$example" -maxdepth 1 -type f ! -name commands -delete 2>/dev/null
        mkdir -p "$golden/$example"
    fi
    [[ -d $golden/$example ]] || { fail "$example: nothing kept (scripts/update-golden)"; continue; }
    run_cases "$golden/commands"
    [[ -f $golden/$example/commands ]] && run_cases "$golden/$example/commands"
done

((failures == 0)) || { echo "$failures golden output(s) differ" >&2; exit 1; }
((update)) && echo "kept in $golden"
exit 0
