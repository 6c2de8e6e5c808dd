#!/usr/bin/env bash
# End-to-end checks of "kvilon-calc compensate" on the example schemes: the wizard's pages for
# a round and a rectangular end section, the refusals, and the choices applied, after which
# the recalculated excess head must be (nearly) gone.
#
#   KVILON_CALC=/path/to/kvilon-calc bash tests/app/compensate_test.sh EXAMPLES_DIR

set -u

source "$(dirname "$0")/e2e_common.sh"

fresh() {
    cp "$examples/$1.sxm" "$work/$1.sxm"
    echo "$work/$1.sxm"
}

# --- The pages as JSON: keys in their order ---------------------------------------------

keys_in_order() {
    grep -E '^  "[A-Za-z_]+"' "$work/out" | sed -E 's/^  "([A-Za-z_]+)".*/\1/' | tr '\n' ' '
}

expect_status 0 "round section json" "$calc" compensate "$(fresh office-supply)" 13 --json
[[ $(keys_in_order) == "N_uch opening eps_req search diaphragm valve gate conical " ]] ||
    fail "round json keys: $(keys_in_order)"
grep -q '"N_uch": 13,' "$work/out" || fail "round json: section number"
grep -q '"D": 123.0' "$work/out" || fail "round json: first candidate 123 mm"
grep -q 'при которых нет избыточного давления на участке.\\nВыберите' "$work/out" ||
    fail "round json: the line break is a line break"
grep -q '\\r' "$work/out" && fail "round json: a \\r in a text"
grep -q '"confirm": "Выбран новый диаметр воздуховода на участке d= 123 (мм).' "$work/out" ||
    fail "round json: confirm is page 3 of the first candidate"
grep -q '"text": "Число створок n= 1, угол alf= 41 град."' "$work/out" || fail "round json: valve"

expect_status 0 "rectangular section json" "$calc" compensate "$(fresh lab-exhaust)" 4 --json
grep -q '"A": 315.0,' "$work/out" || fail "rectangular json: widths and heights"
grep -q '"D":' "$work/out" && fail "rectangular json: no diameters"
grep -q 'Рассчитано несколько новых сечений воздуховода' "$work/out" ||
    fail "rectangular json: message"

expect_status 0 "pages as text" "$calc" compensate "$(fresh office-supply)" 13
for heading in "Автоматический подбор меньшего сечения воздуховода" "Диафрагма с острой кромкой" \
    "Дроссель - клапан" "Шибер" "Диафрагма конусная"; do
    grep -qF "[$heading]" "$work/out" || fail "text: no page [$heading]"
done
head -1 "$work/out" | grep -qF "На концевом участке № 13 избыточное давление составляет 65.186 Па," ||
    fail "text: opening line"

# --- Refusals and usage ----------------------------------------------------------------

scheme=$(fresh office-supply)
expect_status 1 "not an end section" "$calc" compensate "$scheme" 2
[[ $(cat "$work/err") == $'Участок № 2 не является конечным.\nКомпенсация избыточного давления не требуется.' ]] ||
    fail "not an end section: stderr $(cat "$work/err")"
expect_status 1 "natural ventilation" "$calc" compensate "$(fresh residential-gravity)" 1
grep -q "естественной вентиляции" "$work/err" || fail "natural ventilation: no reason given"
expect_status 2 "no such section" "$calc" compensate "$scheme" 99
expect_status 2 "no section number" "$calc" compensate "$scheme"
expect_status 2 "unknown way" "$calc" compensate "$scheme" 13 --apply drain
expect_status 2 "valve without index" "$calc" compensate "$scheme" 13 --apply valve
expect_status 2 "index beyond the list" "$calc" compensate "$scheme" 13 --apply search:99
expect_status 2 "conical for all" "$calc" compensate "$scheme" --all --way conical
expect_status 2 "missing file" "$calc" compensate "$work/none.sxm" 13
cmp -s "$scheme" "$examples/office-supply.sxm" || fail "a refused command changed the scheme"

# --- Applied: the excess head after the recalculation ----------------------------------

# Every "было X Па, стало Y Па" line must have Y within PERCENT % of X ("-" is zero).
excess_within() {
    local percent=$1 what=$2
    grep -q "стало" "$work/out" || fail "$what: no result line"
    grep "стало" "$work/out" | tr -d '`' |
        sed -E 's/.*было ([-0-9.]+) Па, стало ([-0-9.]+) Па.*/\1 \2/; s/ -$/ 0/' |
        awk -v p="$percent" '$2 + 0 < 0 || $2 + 0 > $1 * p / 100 { bad = 1; print } END { exit bad }' >&2 ||
        fail "$what: excess head left"
}

for case in "office-supply 13 search:0 10" "lab-exhaust 4 search:0 10" \
    "office-supply 13 conical:0 5" "workshop-aspiration 1 diaphragm 10"; do
    read -r name section choice percent <<<"$case"
    scheme=$(fresh "$name")
    expect_status 0 "$name $section $choice" "$calc" compensate "$scheme" "$section" --apply "$choice"
    excess_within "$percent" "$name $section $choice"
    cmp -s "$scheme" "$examples/$name.sxm" && fail "$name $section $choice: scheme not written"
    expect_status 0 "$name $section $choice: written scheme calculates" "$calc" calc "$scheme"
done

scheme=$(fresh workshop-aspiration)
expect_status 0 "all ends by diaphragms" "$calc" compensate "$scheme" --all --way diaphragm
[[ $(grep -c "диафрагма с острой кромкой" "$work/out") == 7 ]] ||
    fail "all ends: seven end sections expected"
excess_within 10 "all ends by diaphragms"
expect_status 0 "all ends again" "$calc" calc "$scheme" --json
[[ $(grep -c '"cod": 63' "$work/out") -ge 7 ]] || fail "all ends: the diaphragms are not in Mest"

if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "compensate: all checks passed"
