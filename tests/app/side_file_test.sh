#!/usr/bin/env bash
# The scheme and its side file as one document through kvilon-calc: what could not be read is
# never written over, every target is checked before anything is written, the pair records
# which scheme the side file belongs to, writers wait for each other, deep JSON is refused,
# and the exit status tells what was written.
#
#   KVILON_CALC=build/app/kvilon-calc bash tests/app/side_file_test.sh examples
set -u
source "$(dirname "$0")/e2e_common.sh"

fresh() {
    cp "$examples/$1.sxm" "$work/$2.sxm"
    rm -f "$work/$2.kvx"
    echo "$work/$2.sxm"
}
printf '1000;1400;1.1\n3000;1000;1.5\n5000;300;1.7\n' >"$work/fan.csv"
# same FILE COPY WHAT: the file is byte for byte the copy.
same() { cmp -s "$1" "$2" || fail "$3: $(basename "$1") changed"; }

# --- A side file not read whole is never written, removed or written through ---------------
newer='{"kvilon_side": 2, "closed": [2], "fan": {"name": "ВЦ", "points": []}, "later": [1]}'
damaged='{"kvilon_side": 1, "closed": [2'
for case in newer damaged; do
    scheme=$(fresh supply-unit "$case")
    printf '%s' "${!case}" >"$work/$case.kvx"
    cp "$work/$case.kvx" "$work/$case.kvx.was"
    for args in "solve $scheme --fan $work/fan.csv --save" "solve $scheme --closed - --save" \
        "calc $scheme --save"; do
        # shellcheck disable=SC2086
        expect_status 2 "$case: $args" "$calc" $args
        grep -qF "файл $work/$case.kvx не прочитан: " "$work/err" &&
            grep -qF "; схема не записана" "$work/err" || fail "$case: $args: $(cat "$work/err")"
        same "$work/$case.kvx" "$work/$case.kvx.was" "$case: $args"
        same "$scheme" "$examples/supply-unit.sxm" "$case: $args"
    done
    # The scheme still opens, the side file said.
    expect_status 0 "$case: solve" "$calc" solve "$scheme"
    grep -qF "$case.kvx: Дополнительные данные не прочитаны" "$work/err" || fail "$case: not said"
done

# A symbolic link is neither read nor written through.
scheme=$(fresh supply-unit linked)
printf 'a text of the user\n' >"$work/user.txt"
ln -s "$work/user.txt" "$work/linked.kvx"
expect_status 2 "linked side file" "$calc" solve "$scheme" --fan "$work/fan.csv" --save
grep -qF "не прочитан: это символическая ссылка; схема не записана" "$work/err" ||
    fail "linked side file: $(cat "$work/err")"
[[ $(cat "$work/user.txt") == "a text of the user" && -L $work/linked.kvx ]] ||
    fail "linked side file: written through"

# copy, import and renumber onto a scheme whose side file is newer, damaged or read-only.
"$calc" dump "$examples/supply-unit.sxm" >"$work/plain.json"
for case in newer damaged readonly; do
    for command in copy import renumber; do
        target=$(fresh office-supply "target")
        if [[ $case == readonly ]]; then
            printf '{"kvilon_side": 1, "closed": [3]}' >"$work/target.kvx"
            chmod a-w "$work/target.kvx"  # refused by its mode, for root too
        else
            printf '%s' "${!case}" >"$work/target.kvx"
        fi
        cp "$work/target.kvx" "$work/target.was"
        source=$examples/supply-unit.sxm
        [[ $command == import ]] && source=$work/plain.json
        expect_status 2 "$command onto a $case side file" "$calc" $command "$source" "$target"
        same "$work/target.kvx" "$work/target.was" "$command onto a $case side file"
        same "$target" "$examples/office-supply.sxm" "$command onto a $case side file"
        [[ -s $work/out ]] && fail "$command onto a $case side file printed $(head -c 100 "$work/out")"
        chmod u+w "$work/target.kvx"
    done
done

# --- A part that does not read is kept as it was; only the part the user set is new --------
scheme=$(fresh supply-unit parts)
printf '%s' '{"kvilon_side": 1, "fan": {"name": "ВЦ 14-46", "points": [[2000, 900], [1000, 800], [3000, 100]]}, "closed": [1]}' \
    >"$work/parts.kvx"
expect_status 0 "closed with a bad curve kept" "$calc" solve "$scheme" --closed 2 --save
grep -qF "расходы должны возрастать" "$work/err" || fail "bad curve not said: $(cat "$work/err")"
python3 - "$work/parts.kvx" <<'PY' || fail "bad curve lost: $(cat "$work/parts.kvx")"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["fan"] == {"name": "ВЦ 14-46", "points": [[2000, 900], [1000, 800], [3000, 100]]}, d
assert d["closed"] == [2], d
PY
# A new curve replaces it.
expect_status 0 "a new curve" "$calc" solve "$scheme" --fan "$work/fan.csv" --save
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["fan"]["name"] == "" and len(d["fan"]["points"]) == 3, d' \
    "$work/parts.kvx" || fail "a new curve: $(cat "$work/parts.kvx")"

# A class given to solve is kept by --save, as calc keeps it, over a leakage part that did not
# read, the other parts kept; a later run without the option uses it.
for command in solve calc; do
    scheme=$(fresh supply-unit "class-$command")
    printf '%s' '{"kvilon_side": 1, "closed": [2], "leakage": {"class": "E"}}' >"$work/class-$command.kvx"
    expect_status 0 "$command --leakage C --save" "$calc" $command "$scheme" --leakage C --save
    python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["leakage"] == {"class": "C"} and d["closed"] == [2], d' \
        "$work/class-$command.kvx" || fail "$command --leakage C --save: $(cat "$work/class-$command.kvx")"
    expect_status 0 "$command after --leakage C --save" "$calc" solve "$scheme" --json
    python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["totals"]["leak"] > 0, d' \
        "$work/out" || fail "$command --leakage C --save: the class not used after"
done

# --- The pair never disagrees --------------------------------------------------------------
# Every target checked first: renumber onto itself with a read-only or folder side file.
for case in readonly folder; do
    scheme=$(fresh office-supply "pair")
    rm -rf "$work/pair.kvx"
    if [[ $case == folder ]]; then
        mkdir "$work/pair.kvx"
    else
        printf '{"kvilon_side": 1, "closed": [3]}' >"$work/pair.kvx"
        chmod a-w "$work/pair.kvx"
    fi
    expect_status 2 "renumber with a $case side file" "$calc" renumber "$scheme" "$scheme"
    same "$scheme" "$examples/office-supply.sxm" "renumber with a $case side file"
    [[ -s $work/out ]] && fail "renumber with a $case side file printed the map"
    chmod -R u+w "$work/pair.kvx"
    rm -rf "$work/pair.kvx"
done
# The side file records its scheme: after the scheme changed without it, its numbered parts
# are said and held back, and kept in the file by the next save.
scheme=$(fresh supply-unit held)
expect_status 0 "closed saved" "$calc" solve "$scheme" --closed 2 --save
grep -qE '"scheme": "[0-9a-f]{16}"' "$work/held.kvx" || fail "no digest: $(cat "$work/held.kvx")"
cp "$examples/office-supply.sxm" "$work/held.sxm"  # another program wrote the scheme
expect_status 0 "held: dump" "$calc" dump "$scheme"
grep -qF "held.kvx: Закрытые участки не применены: они записаны для другого состояния схемы" \
    "$work/err" || fail "held: not said: $(cat "$work/err")"
python3 -c 'import json, sys; s = json.load(open(sys.argv[1]))["side"]; assert "closed" not in s and s["unmatched"]["parts"] == {"closed": [2]}, s' \
    "$work/out" || fail "held: applied"
expect_status 0 "held: the scheme saved" "$calc" calc "$scheme" --save
python3 - "$work/held.kvx" <<'PY' || fail "held: $(cat "$work/held.kvx")"
import json, sys
d = json.load(open(sys.argv[1]))
assert "closed" not in d and d["unmatched"]["parts"] == {"closed": [2]}, d
assert d["unmatched"]["scheme"] != d["scheme"], d
PY
# Writers of one scheme wait for each other: one holding it makes the next wait, not fail.
if command -v flock >/dev/null; then
    scheme=$(fresh office-supply waited)
    flock "$scheme" sleep 1 &
    sleep 0.2
    expect_status 0 "a writer waits" "$calc" compensate "$scheme" 13 --apply diaphragm
    wait
    cmp -s "$scheme" "$examples/office-supply.sxm" && fail "a writer waits: nothing written"
fi

# --- Deep JSON is refused, never a crash ---------------------------------------------------
python3 - "$work" <<'PY'
import json, sys
deep = "[" * 100000 + "]" * 100000
open(sys.argv[1] + "/deep.kvx", "w").write('{"kvilon_side": 1, "later": ' + deep + "}")
d = json.load(open(sys.argv[1] + "/plain.json"))
text = json.dumps(d)[:-1] + ', "side": {"kvilon_side": 1, "later": ' + deep + "}}"
open(sys.argv[1] + "/deep.json", "w").write(text)
PY
cp "$examples/supply-unit.sxm" "$work/deep.sxm"
expect_status 0 "deep side file: dump" "$calc" dump "$work/deep.sxm"
grep -qF "вложенность JSON глубже 100 уровней" "$work/err" || fail "deep side file: $(cat "$work/err")"
expect_status 2 "deep side member: import" "$calc" import "$work/deep.json" "$work/deep-out.sxm"
grep -qF "$work/deep.json: вложенность JSON глубже 100 уровней" "$work/err" ||
    fail "deep side member: $(cat "$work/err")"
[[ -e $work/deep-out.sxm ]] && fail "deep side member: written"

# --- Sound levels beyond sense are refused, naming the field --------------------------------
printf '{"fan": {"lw": [100000, 80, 80, 80, 80, 80, 80, 80]}}' >"$work/loud.json"
expect_status 2 "lw 1e5" "$calc" noise "$examples/office-supply.sxm" --noise-data "$work/loud.json"
grep -qF '"lw", 63 Гц: уровень 1e+05 дБ вне пределов 0...200 дБ' "$work/err" ||
    fail "lw 1e5: $(cat "$work/err")"

# --- The exit status tells what was written -------------------------------------------------
if [[ -w /dev/full ]]; then
    scheme=$(fresh office-supply full)
    "$calc" compensate "$scheme" 13 --apply diaphragm >/dev/full 2>"$work/err"
    status=$?
    ((status == 0)) || fail "compensate --apply > /dev/full: exit status $status"
    grep -qF "не удалось вывести результат; файл записан: $scheme" "$work/err" ||
        fail "compensate --apply > /dev/full: $(cat "$work/err")"
    cmp -s "$scheme" "$examples/office-supply.sxm" && fail "compensate --apply > /dev/full: not written"
    scheme=$(fresh office-supply full)
    "$calc" renumber "$scheme" "$scheme" >/dev/full 2>"$work/err"
    status=$?
    ((status == 2)) || fail "renumber > /dev/full: exit status $status"
    grep -qF "не удалось вывести результат; схема не записана" "$work/err" ||
        fail "renumber > /dev/full: $(cat "$work/err")"
    same "$scheme" "$examples/office-supply.sxm" "renumber > /dev/full"
fi

if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "side file: all checks passed"
