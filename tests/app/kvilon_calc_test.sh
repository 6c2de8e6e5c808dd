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

source "$(dirname "$0")/e2e_common.sh"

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

# run_failing DESCRIPTION COMMAND...
# Runs the command, its output in $work/stdout and $work/stderr; it must exit with 2.
run_failing() {
    local what=$1
    shift
    "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    ((status == 2)) || fail "$what: exit status $status, expected 2"
}

# expect_failure DESCRIPTION OUTPUT-OR-EMPTY COMMAND...
# The command must exit with 2, print nothing on stdout, exactly one non-empty line on
# stderr, and leave no file (not even a temporary one) whose name starts with OUTPUT.
expect_failure() {
    local what=$1 out=$2
    shift 2
    run_failing "$what" "$@"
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

# A build without Qt draws no diagrams and says so.
"$calc" diagram "$sample_sxm" "$work/probe.svg" >/dev/null 2>"$work/stderr"
diagrams=1
if grep -q 'недоступен' "$work/stderr"; then
    diagrams=0
    echo "kvilon-calc: built without pictures, diagram checks skipped"
fi

# Not a file: a folder, a FIFO or a device is named so by every command that reads one, at
# once (a FIFO opened for reading would wait for a writer forever), as a missing file is.
mkfifo "$bad/fifo.json"
for input in "$bad" "$bad/fifo.json" /dev/null "$bad/missing.sxm"; do
    expected="это не файл: $input"
    [[ $input == "$bad/missing.sxm" ]] && expected="файл не найден: $input"
    pictures=()
    ((diagrams)) && pictures=("diagram $input $bad/out.svg" "profile $input $bad/out.svg")
    for command in "dump $input" "calc $input" "calc $input --save" "copy $input $bad/out.sxm" \
        "import $input $bad/out.sxm" "report $input $bad/out.rtf" "compensate $input 1" \
        "${pictures[@]}"; do
        # shellcheck disable=SC2086 # the words of the command line
        expect_failure "$command" "$bad/out." timeout 20 "$calc" $command
        [[ $(cat "$work/stderr") == "kvilon-calc: $expected" ]] ||
            fail "$command: $(cat "$work/stderr")"
    done
done

# Damaged schemes, made from a good one.
if [[ -f $sample_sxm ]]; then
    # The first section record starts after the Param header and record and the Shem
    # header; its length follows N_uch and N_pred.
    first_section=$((30 + 248 + 30))
    head -c $((first_section + 100)) "$sample_sxm" >"$bad/cut-in-record.sxm"
    head -c 25 "$sample_sxm" >"$bad/cut-in-header.sxm"
    cp "$sample_sxm" "$bad/letters-in-number.sxm"
    printf '%-16s' 'abc' |
        dd of="$bad/letters-in-number.sxm" bs=1 seek=$((first_section + 32)) conv=notrunc status=none
    # The message says where the file is damaged.
    declare -A where=(
        [cut-in-record]='(Таблица Shem, запись 1 из '
        [cut-in-header]='(Таблица Param, запись 1 из 1: файл обрывается)'
        [letters-in-number]='(Таблица Shem, запись 1: поле L_uch «abc» не число)'
    )
    for damaged in cut-in-record cut-in-header letters-in-number; do
        expect_failure "dump of $damaged.sxm" "" "$calc" dump "$bad/$damaged.sxm"
        grep -qF -- "${where[$damaged]}" "$work/stderr" ||
            fail "dump of $damaged.sxm: the message does not say where: $(cat "$work/stderr")"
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
    "shape of no kind"         '{"Shem": [{"N_uch": 1, "Konfig": "квадрат"}]}'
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
# A text the scheme file cannot hold is imported with "?" and said on stderr, by line and field.
printf '{"Shem": [\n {"N_uch": 1, "Mater": "сталь ✓"}]}' >"$bad/sign.json"
"$calc" import "$bad/sign.json" "$bad/sign.sxm" 2>"$work/stderr" ||
    fail "import of a text outside Windows-1251: exit status $?"
said="kvilon-calc: $bad/sign.json, строка 2, поле \"Mater\": знаки вне Windows-1251"
said+=' записаны как "?": "сталь ?"'
[[ $(cat "$work/stderr") == "$said" ]] ||
    fail "import of a text outside Windows-1251 says: $(cat "$work/stderr")"
"$calc" dump "$bad/sign.sxm" | grep -qF '"Mater": "сталь ?"' ||
    fail "import of a text outside Windows-1251 did not store \"?\""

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
usage_cases=("" "dump" "frob a b" "import only-one.json" "copy a b c" "dump a b" "report a"
             "report a b c" "calc a --report" "calc a --csv" "calc a --csv-locale C"
             "calc a --csv o.csv --csv-locale ru" "diagram a" "diagram a b.txt" "diagram a b.png -x"
             "profile a" "profile a b.svg --to" "profile a b.svg --to x" "profile a b.gif")
for args in "${usage_cases[@]}"; do
    # shellcheck disable=SC2086  # the arguments are split on purpose
    (cd "$work/usage" && "$calc" $args) >"$work/stdout" 2>"$work/stderr"
    status=$?
    ((status == 2)) || fail "usage '$args': exit status $status, expected 2"
    [[ -s $work/stderr ]] || fail "usage '$args': no message on stderr"
    [[ -z $(ls -A "$work/usage") ]] || fail "usage '$args': wrote $(ls -A "$work/usage")"
done

# The usage text lists every command in one shape: the synopsis, what it does and a line for
# each option, indented alike. Every command refuses a bad option naming it and why.
"$calc" --help >"$work/usage.txt" 2>"$work/stderr" || fail "--help exited with status $?"
mapfile -t commands < <(sed -nE 's/^  kvilon-calc ([a-z]+) .*/\1/p' "$work/usage.txt")
[[ "${commands[*]}" == "dump import copy calc report compensate diagram profile renumber solve noise balance" ]] ||
    fail "usage lists the commands: ${commands[*]}"
bad_lines=$(grep -vnE '^(Использование:|  kvilon-calc [a-z]+ .+|      [^ ].*|      (  +|--[a-z-]+ +)[^ ].*|Код завершения: .*|компенсации\), .*)$' \
    "$work/usage.txt")
[[ -z $bad_lines ]] || fail "usage lines out of shape: $bad_lines"
for name in "${commands[@]}"; do
    # The command's synopsis (up to its first line of help) and the options of its help lines.
    synopsis=$(awk -v c="  kvilon-calc $name " 'index($0, c) == 1 { on = 1 }
        on && /^      [^ ]/ { exit } on' "$work/usage.txt")
    helped=$(awk -v c="  kvilon-calc $name " 'index($0, c) == 1 { on = 1; next }
        /^  kvilon-calc / { on = 0 } on && /^      --/ { print $1 }' "$work/usage.txt")
    [[ $(grep -oE '\[--[a-z-]+' <<<"$synopsis" | tr -d '[' | xargs) == $(xargs <<<"$helped") ]] ||
        fail "$name: the options of the synopsis and of the help lines differ"
    # As many made-up file names as the command requires, so that only the option is wrong.
    files=$(head -1 <<<"$synopsis" | cut -d' ' -f5- | sed 's/ *\[.*//' | sed -E 's/[^ ]+/f/g')
    # Each case: the arguments, then the message's start after "kvilon-calc: ".
    cases=("$name $files --no-such-option|неизвестный параметр --no-such-option"
           "$name --no-such-option $files|неизвестный параметр --no-such-option"
           "$name $files -|неизвестный параметр -")
    # An option with a value, the value missing or given twice (or refused for what it is).
    for option in $(grep -oE '\[--[a-z-]+ ' <<<"$synopsis" | tr -d '[ '); do
        cases+=("$name $files $option|$option: не указано значение" "$name $files $option x $option y|$option: ")
    done
    for case in "${cases[@]}"; do
        args=${case%%|*} said=${case#*|}
        # shellcheck disable=SC2086  # the arguments are split on purpose
        run_failing "'$args'" bash -c 'cd "$1" && shift && exec "$@"' - "$work/usage" "$calc" $args
        [[ ! -s $work/stdout ]] || fail "'$args': wrote to stdout"
        [[ $(cat "$work/stderr") == "kvilon-calc: $said"* && $(wc -l <"$work/stderr") == 1 ]] ||
            fail "'$args': stderr $(cat "$work/stderr")"
    done
done

# What is refused says which option or argument and why, for every command; nothing is written.
"$calc" --version >"$work/stdout" 2>"$work/stderr" || fail "--version: exit status $?"
grep -qxE 'kvilon-calc [0-9]+(\.[0-9]+)+' "$work/stdout" || fail "--version printed: $(cat "$work/stdout")"
missing=$work/usage/no/such/folder
refusals=(
    "balance $sample_sxm --tolerance 0|--tolerance: от 0 до 99.9 %"
    "balance $sample_sxm --tolerance 100|--tolerance: от 0 до 99.9 %"
    "balance $sample_sxm --efficiency 1,5|--efficiency: от 0 до 1"
    "balance $sample_sxm --way drain|--way: diaphragm, valve или gate"
    "balance $sample_sxm --price 5|--price: только вместе с --hours, --years, --efficiency"
    "balance $sample_sxm --price 5 --hours 4000 --years 10 --efficiency 0.6 --duct-price 0|--duct-price: от 0 до 1000000000 руб/м2"
    "noise $sample_sxm --bogus|неизвестный параметр --bogus"
    "solve $sample_sxm extra|лишний аргумент extra"
    "calc|не указан СХЕМА.sxm"
    "frob a|неизвестная команда frob (kvilon-calc --help)"
    "calc $sample_sxm --csv-locale C|--csv-locale: только вместе с --csv"
    "calc $sample_sxm --csv t.csv --csv-locale ru|--csv-locale: C"
    "calc $sample_sxm --report r.doc|--report: нужен файл .rtf или .pdf: r.doc"
    "calc $sample_sxm --report -|--report: нужен файл .rtf или .pdf: -"
    "calc $sample_sxm --xlsx t.csv|--xlsx: нужен файл .xlsx: t.csv"
    "calc $sample_sxm --csv t.txt|--csv: нужен файл .csv или \"-\": t.txt"
    "calc $sample_sxm --report $missing/r.rtf|--report: папка не найдена: $missing/r.rtf"
    "calc $sample_sxm --csv $missing/t.csv|--csv: папка не найдена: $missing/t.csv"
    "calc $sample_sxm --xlsx $missing/t.xlsx|--xlsx: папка не найдена: $missing/t.xlsx"
    "calc $sample_sxm --csv - --trace|--csv -: не вместе с --json и --trace"
    "report $sample_sxm r.doc|ОТЧЕТ: нужен файл .rtf или .pdf: r.doc"
    "report $sample_sxm $missing/r.pdf|ОТЧЕТ: папка не найдена: $missing/r.pdf"
    "profile $sample_sxm p.svg --to x|--to: ожидается целое число"
    "compensate $sample_sxm 13 --apply valve|--apply: ожидается search:K|diaphragm|valve:K|gate|conical:K"
    "compensate $sample_sxm 13 --way gate|--way: только вместе с --all"
    "compensate $sample_sxm --all|--all: нужен --way"
    "compensate $sample_sxm x|N: ожидается номер участка: x"
)
for refusal in "${refusals[@]}"; do
    args=${refusal%%|*} said=${refusal#*|}
    # shellcheck disable=SC2086  # the arguments are split on purpose
    (cd "$work/usage" && "$calc" $args) >"$work/stdout" 2>"$work/stderr"
    status=$?
    ((status == 2)) || fail "'$args': exit status $status, expected 2"
    [[ $(cat "$work/stderr") == "kvilon-calc: $said" ]] || fail "'$args': stderr $(cat "$work/stderr")"
    [[ ! -s $work/stdout ]] || fail "'$args': wrote to stdout"
    [[ -z $(ls -A "$work/usage") ]] || fail "'$args': wrote $(ls -A "$work/usage")"
done
# "-" as standard output: the CSV instead of the table, as the file would hold it.
"$calc" calc "$sample_sxm" --csv - >"$work/stdout" 2>"$work/stderr" || fail "--csv -: exit status $?"
"$calc" calc "$sample_sxm" --csv "$work/table.csv" >/dev/null || fail "--csv: exit status $?"
cmp -s "$work/stdout" "$work/table.csv" || fail "--csv - differs from the file"

# --- Calculation ---------------------------------------------------------------------------


band_pattern=$'^(zag[1-7]?|str[0-8]?)(\t|$)'
for json in "${sources[@]}"; do
    name=$(basename "$json" .json)
    sxm=$examples/$name.sxm
    [[ -f $sxm ]] || continue
    "$calc" calc "$sxm" >"$work/calc.txt" 2>"$work/calc.err"
    status=$?
    ((status == 0)) || fail "$name: calc exited with status $status: $(head -3 "$work/calc.txt")"
    grep -qx 'Расчет завершен.' "$work/calc.txt" || fail "$name: calc printed no verdict"
    "$calc" calc "$sxm" --json >"$work/calc.json" || fail "$name: calc --json failed"
    grep -q '"status": "calculated"' "$work/calc.json" || fail "$name: --json status is not calculated"
    grep -q '"Shem": \[' "$work/calc.json" || fail "$name: --json holds no tables"
    "$calc" calc "$sxm" --trace >"$work/trace.txt" || fail "$name: calc --trace failed"
    [[ -s $work/trace.txt ]] || fail "$name: empty trace"
    if grep -qvE "$band_pattern" "$work/trace.txt"; then
        fail "$name: trace line without a band: $(grep -vE "$band_pattern" "$work/trace.txt" | head -1)"
    fi
    cp "$sxm" "$work/$name.saved.sxm"
    "$calc" calc "$work/$name.saved.sxm" --save >/dev/null || fail "$name: calc --save failed"
    "$calc" dump "$work/$name.saved.sxm" >"$work/saved.json" || fail "$name: saved scheme unreadable"
    grep -q '"qi": 0.0,' "$work/saved.json" && fail "$name: --save left flows empty"
    cmp -s "$sxm" "$work/$name.saved.sxm" && fail "$name: --save wrote no results"

    # Reports: the full one of a calculation, the short one of the results stored.
    "$calc" calc "$sxm" --report "$work/$name.full.rtf" >/dev/null ||
        fail "$name: calc --report exited with status $?"
    "$calc" report "$work/$name.saved.sxm" "$work/$name.short.rtf" ||
        fail "$name: report exited with status $?"
    for doc in full short; do
        [[ $(head -c 6 "$work/$name.$doc.rtf" 2>/dev/null) == '{\rtf1' ]] ||
            fail "$name: the $doc report is not an RTF document"
    done

    # The calculation table as CSV: a BOM, a header and one CRLF record per section (titles
    # hold line breaks of their own); ";" and "," unless --csv-locale C.
    sections=$(grep -c '"N_pred"' "$json")
    for locale in ru C; do
        args=(--csv "$work/$name.$locale.csv")
        [[ $locale == C ]] && args+=(--csv-locale C)
        "$calc" calc "$sxm" "${args[@]}" >/dev/null || fail "$name: calc --csv ($locale) failed"
        csv=$work/$name.$locale.csv
        [[ $(head -c 3 "$csv" | od -An -tx1 | tr -d ' ') == efbbbf ]] ||
            fail "$name: the $locale CSV has no byte-order mark"
        records=$(grep -c $'\r$' "$csv")
        ((records == sections + 1)) || fail "$name: $records CSV records for $sections sections"
    done
    tail -1 "$work/$name.ru.csv" | grep -q ';' || fail "$name: the CSV does not separate with ;"
    tail -1 "$work/$name.C.csv" | grep -q ';' && fail "$name: the C CSV separates with ;"

    # The diagram, before and after a calculation.
    if ((diagrams)); then
        "$calc" diagram "$sxm" "$work/$name.png" >/dev/null 2>"$work/stderr" ||
            fail "$name: diagram exited with status $?: $(cat "$work/stderr")"
        [[ ! -s $work/stderr ]] || fail "$name: diagram wrote to stderr: $(head -1 "$work/stderr")"
        [[ $(head -c 4 "$work/$name.png" | od -An -c | tr -d ' ') == 211PNG ]] ||
            fail "$name: the diagram is not a PNG picture"
        "$calc" diagram "$sxm" "$work/$name.svg" --calc >/dev/null ||
            fail "$name: diagram --calc exited with status $?"
        grep -q '№ 1<' "$work/$name.svg" || fail "$name: the SVG diagram has no section labels"
        grep -q 'м/с<' "$work/$name.svg" || fail "$name: the diagram after --calc has no results"
        # The pressure profile of the main line (natural ventilation has one too).
        "$calc" profile "$sxm" "$work/$name.profile.svg" >"$work/stdout" 2>"$work/stderr" ||
            fail "$name: profile exited with status $?: $(cat "$work/stderr")"
        grep -q '^Напор по главной линии от участка № ' "$work/stdout" ||
            fail "$name: profile names no main line: $(cat "$work/stdout")"
        grep -q 'Потери на трение<' "$work/$name.profile.svg" || fail "$name: the profile has no legend"
        # The full report ends with the diagram and the profile.
        (($(grep -c 'pngblip' "$work/$name.full.rtf") == 2)) ||
            fail "$name: the full report does not end with its two pictures"
    fi
done

# Without the template beside the program no report is written.
mkdir -p "$work/bare"
cp "$calc" "$work/bare/kvilon-calc"
if [[ -f $sample_sxm ]]; then
    expect_failure "report without blank.rtf" "$work/bare/out.rtf" \
        "$work/bare/kvilon-calc" report "$sample_sxm" "$work/bare/out.rtf"
    "$work/bare/kvilon-calc" calc "$sample_sxm" --report "$work/bare/calc.rtf" >/dev/null 2>&1
    status=$?
    ((status == 2)) || fail "calc --report without blank.rtf: exit status $status, expected 2"
    [[ ! -e $work/bare/calc.rtf ]] || fail "calc --report without blank.rtf left a file"
fi

# A run that stops: status 1 and the reason on stdout.
printf '%s' '{"Param": {"t": 20, "P": 1.2, "tip_z": 0}}' >"$bad/empty.json"
"$calc" import "$bad/empty.json" "$bad/empty.sxm" || fail "import of an empty scheme failed"
"$calc" calc "$bad/empty.sxm" >"$work/stdout" 2>"$work/stderr"
status=$?
((status == 1)) || fail "calc of an empty scheme: exit status $status, expected 1"
grep -qx 'Вы забыли ввести схему вентиляции !' "$work/stdout" || fail "calc of an empty scheme: no reason"
"$calc" calc "$bad/empty.sxm" --json | grep -q '"status": "invalid"' ||
    fail "calc --json of an empty scheme: status is not invalid"
loop='{"Param": {"tip_z": 0}, "Shem": [
  {"N_uch": 1, "N_pred": "2", "Rash": 100, "V_uch": 5, "Konfig": "круг.", "Ke": 0.1},
  {"N_uch": 2, "N_pred": "1", "Rash": 100, "V_uch": 5, "Konfig": "круг.", "Ke": 0.1}]}'
printf '%s' "$loop" >"$bad/loop.json"
"$calc" import "$bad/loop.json" "$bad/loop.sxm" || fail "import of a looped scheme failed"
"$calc" calc "$bad/loop.sxm" --json >"$work/stdout"
status=$?
((status == 1)) || fail "calc of a looped scheme: exit status $status, expected 1"
grep -q '"status": "heads"' "$work/stdout" || fail "calc of a looped scheme: status is not heads"
# The message of a stop: its lines, printed one by one and joined by line breaks in the JSON.
heads=('Не удалось рассчитать напоры в узлах участков!' 'Проверьте правильность ввода схемы.')
grep -qxF "  \"message\": \"${heads[0]}\\n${heads[1]}\"," "$work/stdout" ||
    fail "calc --json of a looped scheme: message $(grep '"message"' "$work/stdout")"
"$calc" calc "$bad/loop.sxm" >"$work/stdout"
[[ $(cat "$work/stdout") == "$(printf '%s\n' "${heads[@]}")" ]] ||
    fail "calc of a looped scheme printed: $(cat "$work/stdout")"
floors='{"Param": {"tip_z": 2, "t": 20, "P": 1.2}, "Shem": [
  {"N_uch": 1, "Rash": 50, "Konfig": "круг.", "Ke": 0.1, "D": 100, "L_uch": 3, "n_etaz": "7"}]}'
printf '%s' "$floors" >"$bad/floors.json"
"$calc" import "$bad/floors.json" "$bad/floors.sxm" || fail "import of a scheme without floors failed"
"$calc" calc "$bad/floors.sxm" --json >"$work/stdout"
grep -q '"status": "floors"' "$work/stdout" || fail "calc without floors: status is not floors"
grep -qxF '  "message": "Этаж 7\nуказанный в схеме вентиляции\nне введен на вкладке \"Этажи\"\nВернитесь на вкладку \"Этажи\" и введите его",' \
    "$work/stdout" || fail "calc --json without floors: message $(grep '"message"' "$work/stdout")"
"$calc" calc "$sample_sxm" --json | grep -qxF '  "message": "",' ||
    fail "calc --json of $sample_sxm: a message without a stop"
# Faults are drawn, and listed: a loop, a missing predecessor.
if ((diagrams)); then
    "$calc" diagram "$bad/loop.sxm" "$work/loop.png" --calc >"$work/stdout" 2>"$work/stderr"
    status=$?
    ((status == 1)) || fail "diagram --calc of a looped scheme: exit status $status, expected 1"
    grep -q '^Петля: участки № 1, 2 ' "$work/stdout" || fail "diagram of a loop: no loop listed"
    [[ -s $work/loop.png ]] || fail "diagram of a looped scheme: no picture"
    printf '%s' '{"Param": {"tip_z": 0}, "Shem": [{"N_uch": 1, "N_pred": "99"}]}' >"$bad/gap.json"
    "$calc" import "$bad/gap.json" "$bad/gap.sxm" || fail "import of a scheme with a gap failed"
    "$calc" diagram "$bad/gap.sxm" "$work/gap.svg" >"$work/stdout" || fail "diagram of a gap failed"
    grep -qx 'Не существует участок № 99, который указан в схеме (для участка № 1), как предыдущий участок!' \
        "$work/stdout" || fail "diagram of a gap: the missing section is not listed"
    grep -q 'нет № 99<' "$work/gap.svg" || fail "diagram of a gap: the missing section is not drawn"
    "$calc" profile "$bad/loop.sxm" "$work/loop-profile.png" >/dev/null 2>&1
    status=$?
    ((status == 1)) || fail "profile of a looped scheme: exit status $status, expected 1"
    "$calc" profile "$sample_sxm" "$work/p.png" --to 999 >/dev/null 2>"$work/stderr"
    status=$?
    ((status == 2)) || fail "profile to a missing section: exit status $status, expected 2"
    grep -q 'нет участка № 999' "$work/stderr" || fail "profile to a missing section: no message"
    expect_failure "diagram of a missing file" "$work/none.png" \
        "$calc" diagram "$bad/missing.sxm" "$work/none.png"
    expect_failure "diagram into a missing folder" "" \
        "$calc" diagram "$sample_sxm" "$bad/no/such/folder/out.png"
fi
# Files that cannot be written: exit status 2 and the message with the reason, whatever was
# printed before. Root writes into any folder, so the targets are a path under a regular file
# and a folder.
# expect_unwritten DESCRIPTION MESSAGE COMMAND...
expect_unwritten() {
    local what=$1 message=$2
    shift 2
    run_failing "$what" "$@"
    [[ $(cat "$work/stderr") == "kvilon-calc: $message" ]] ||
        fail "$what: stderr $(cat "$work/stderr")"
}
unwritable=$work/unwritable
mkdir -p "$unwritable/folder.rtf" "$unwritable/folder.csv" "$unwritable/folder.svg"
touch "$unwritable/plain"
declare -A why=([plain]='в пути файл вместо папки' [folder]='это папка')
for target in "$unwritable/plain/table.csv" "$unwritable/folder.csv"; do
    reason=${why[$(basename "${target%/table.csv}" .csv)]}
    expect_unwritten "calc --csv $target" "не удалось записать файл: $target ($reason)" \
        "$calc" calc "$sample_sxm" --csv "$target"
done
for target in "$unwritable/plain/full.rtf" "$unwritable/folder.rtf"; do
    reason=${why[$(basename "${target%/full.rtf}" .rtf)]}
    expect_unwritten "calc --report $target" \
        "не могу создать отчет: не удалось записать отчет: $target ($reason)" \
        "$calc" calc "$sample_sxm" --report "$target"
done
if ((diagrams)); then
    for target in "$unwritable/plain/picture.svg" "$unwritable/plain/picture.png" "$unwritable/folder.svg"; do
        reason=${why[plain]}
        [[ $target == */folder.svg ]] && reason=${why[folder]}
        for command in diagram profile; do
            expect_unwritten "$command $target" "не удалось записать рисунок: $target ($reason)" \
                "$calc" "$command" "$sample_sxm" "$target"
        done
    done
fi
# Every name the system allows is saved: the temporary beside it is named to fit.
for length in 249 255; do
    long=$unwritable/$(printf 's%.0s' $(seq 5 "$length")).sxm
    cp "$sample_sxm" "$long"
    "$calc" calc "$long" --save >/dev/null 2>"$work/stderr" ||
        fail "calc --save of a name of $length bytes: $(cat "$work/stderr")"
    cmp -s "$long" "$sample_sxm" && fail "calc --save of a name of $length bytes wrote nothing"
    "$calc" copy "$sample_sxm" "$long" || fail "copy onto a name of $length bytes"
    cmp -s "$long" "$sample_sxm" || fail "copy onto a name of $length bytes differs"
done
[[ -z $(find "$unwritable" -name '.*kvilon-*') ]] || fail "temporaries left: $(ls -A "$unwritable")"

# A file the user may not write is refused before anything is done, as an editor would; its
# mode decides, so that root is refused too.
readonly_dir=$work/readonly
mkdir -p "$readonly_dir"
for name in ro.sxm ro.rtf ro.csv ro.svg ro.png; do
    printf 'kept' >"$readonly_dir/$name"
done
cp "$sample_sxm" "$readonly_dir/ro.sxm"
chmod 444 "$readonly_dir"/ro.*
ro=$readonly_dir/ro
# expect_kept TARGET DESCRIPTION ARGUMENTS...
expect_kept() {
    local target=$1 what=$2
    shift 2
    local before
    before=$(od -An -tx1 "$target")
    expect_unwritten "$what onto a read-only file" "файл только для чтения: $target" "$calc" "$@"
    [[ $(od -An -tx1 "$target") == "$before" ]] || fail "$what changed the read-only $target"
}
expect_kept "$ro.sxm" "copy" copy "$sample_sxm" "$ro.sxm"
expect_kept "$ro.sxm" "import" import "$sample" "$ro.sxm"
expect_kept "$ro.sxm" "calc --save" calc "$ro.sxm" --save
expect_kept "$ro.sxm" "compensate --all" compensate "$ro.sxm" --all --way diaphragm
expect_kept "$ro.rtf" "calc --report" calc "$sample_sxm" --report "$ro.rtf"
expect_kept "$ro.rtf" "report" report "$sample_sxm" "$ro.rtf"
expect_kept "$ro.csv" "calc --csv" calc "$sample_sxm" --csv "$ro.csv"
if ((diagrams)); then
    expect_kept "$ro.svg" "diagram" diagram "$sample_sxm" "$ro.svg"
    expect_kept "$ro.png" "profile" profile "$sample_sxm" "$ro.png"
fi
[[ $(ls -A "$readonly_dir" | wc -l) == 5 ]] || fail "read-only refusals left files: $(ls -A "$readonly_dir")"

# Standard output that cannot be written (a full disk): exit status 2 and the message.
if [[ -w /dev/full ]]; then
    full_cases=("dump $sample_sxm" "calc $sample_sxm" "calc $sample_sxm --json"
                "calc $sample_sxm --trace" "compensate $examples/office-supply.sxm 13" "--help")
    ((diagrams)) && full_cases+=("diagram $bad/gap.sxm $work/full.svg")
    for args in "${full_cases[@]}"; do
        # shellcheck disable=SC2086  # the arguments are split on purpose
        "$calc" $args >/dev/full 2>"$work/stderr"
        status=$?
        ((status == 2)) || fail "'$args' > /dev/full: exit status $status, expected 2"
        grep -qx 'kvilon-calc: не удалось вывести результат' "$work/stderr" ||
            fail "'$args' > /dev/full: stderr $(cat "$work/stderr")"
    done
fi

# Files that are not schemes (they read as empty ones) are never written over: --save, copy
# and import onto them are refused and leave them as they were; dump and calc say so.
notscheme=$work/notscheme
mkdir -p "$notscheme"
cp "$sample" "$notscheme/source.json"
head -c 4000 /dev/urandom >"$notscheme/random.bin"
# The refusal names the file and, in brackets, what was not read.
expect_not_a_scheme() {
    local what=$1 file=$2
    shift 2
    run_failing "$what" "$@"
    [[ $(cat "$work/stderr") == "kvilon-calc: файл не похож на схему: $file ("*")" ]] ||
        fail "$what: stderr $(cat "$work/stderr")"
}
# A scheme whose Shem count is damaged reads with that table empty: as suspect as a stranger.
for count in -1 9999999999 0x14 1; do
    damaged=$notscheme/count$count.sxm
    head -c 298 "$sample_sxm" >"$damaged"
    printf '%-10s' "$count" >>"$damaged"
    tail -c +309 "$sample_sxm" >>"$damaged"
done
for victim in "$notscheme/source.json" "$notscheme/random.bin" "$examples/README.md" \
    "$notscheme"/count*.sxm; do
    copy=$notscheme/$(basename "$victim").kept
    cp "$victim" "$copy"
    expect_not_a_scheme "calc --save of $victim" "$copy" "$calc" calc "$copy" --save
    expect_not_a_scheme "copy onto $victim" "$copy" "$calc" copy "$sample_sxm" "$copy"
    expect_not_a_scheme "import onto $victim" "$copy" "$calc" import "$sample" "$copy"
    cmp -s "$copy" "$victim" || fail "$victim was written over"
done
"$calc" dump "$notscheme/source.json" >/dev/null 2>"$work/stderr" ||
    fail "dump of a file that is not a scheme: exit status $?"
[[ $(cat "$work/stderr") == "kvilon-calc: файл не похож на схему: $notscheme/source.json ("*")" ]] ||
    fail "dump of a file that is not a scheme: stderr $(cat "$work/stderr")"
"$calc" dump "$notscheme/count-1.sxm" >/dev/null 2>"$work/stderr" ||
    fail "dump of a scheme with a damaged count: exit status $?"
grep -qF "таблица Shem: число записей «-1» не годится" "$work/stderr" ||
    fail "dump of a scheme with a damaged count: stderr $(cat "$work/stderr")"
# An empty file and the empty scheme stay plain empty schemes that may be written.
: >"$notscheme/empty.sxm"
"$calc" import "$sample" "$notscheme/empty.sxm" 2>"$work/stderr" ||
    fail "import onto an empty file: exit status $?"
"$calc" copy "$sample_sxm" "$notscheme/again.sxm" || fail "copy onto a new file: exit status $?"
"$calc" copy "$sample_sxm" "$notscheme/again.sxm" || fail "copy onto a scheme: exit status $?"

expect_failure "calc of a missing file" "" "$calc" calc "$bad/missing.sxm"
expect_failure "calc of a damaged file" "" "$calc" calc "$bad/cut-in-record.sxm"
expect_failure "calc of a damaged file" "" "$calc" calc "$bad/letters-in-number.sxm"
grep -qF -- '(Таблица Shem, запись 1: поле L_uch «abc» не число)' "$work/stderr" ||
    fail "calc of a damaged file: the message does not say where: $(cat "$work/stderr")"
expect_failure "calc with an unknown option" "" "$calc" calc "$sample_sxm" --frob

# --- Renumbering ---------------------------------------------------------------------------

# The calculation output with the numbers of MAP ("old -> new" lines, none for the identity):
# each table row's number and predecessors, and the lists after "№" in the verdict (sorted),
# one line per line with single blanks, sorted.
mapped_calc() {
    awk 'FILENAME == ARGV[1] { if ($2 == "->") to[$1] = $3; next }
        function m(n) { return (n in to) ? to[n] : n }
        function list(text, sorted,   p, n, i, j, t, out) {
            n = split(text, p, ",")
            for (i = 1; i <= n; i++) p[i] = m(p[i])
            for (i = 1; sorted && i <= n; i++)
                for (j = i + 1; j <= n; j++)
                    if (p[j] + 0 < p[i] + 0) { t = p[i]; p[i] = p[j]; p[j] = t }
            for (i = 1; i <= n; i++) out = out (i > 1 ? "," : "") p[i]
            return out
        }
        /^№ / { table = 1; print; next }
        table && NF == 0 { table = 0 }
        table { $1 = m($1); if (NF == 11) $2 = list($2, 0); print; next }
        { for (i = 1; i < NF; i++) if ($i == "№") $(i + 1) = list($(i + 1), 1); $1 = $1; print }' \
        "$1" "$2" | sort
}

for json in "${sources[@]}"; do
    name=$(basename "$json" .json)
    sxm=$examples/$name.sxm
    [[ -f $sxm ]] || continue
    out=$work/$name.renumbered.sxm
    if ! "$calc" renumber "$sxm" "$out" >"$work/renumber.map" 2>"$work/stderr"; then
        fail "$name: renumber exited with status $?: $(cat "$work/stderr")"
        continue
    fi
    [[ $(wc -l <"$work/renumber.map") -gt 0 && $(head -1 "$work/renumber.map") == *" -> 1" ]] ||
        fail "$name: renumber printed no map starting at 1"
    "$calc" calc "$sxm" >"$work/calc.before"
    before=$?
    "$calc" calc "$out" >"$work/calc.after"
    after=$?
    ((before == 0 && after == 0)) || fail "$name: calc before/after renumbering: $before/$after"
    : >"$work/identity.map"
    cmp -s <(mapped_calc "$work/renumber.map" "$work/calc.before") \
        <(mapped_calc "$work/identity.map" "$work/calc.after") ||
        fail "$name: the renumbered scheme calculates otherwise"
    # Renumbered once, the scheme is in order: renumbering again changes no byte.
    "$calc" renumber "$out" "$work/again.sxm" >"$work/again.map" || fail "$name: renumber again failed"
    cmp -s "$out" "$work/again.sxm" || fail "$name: renumbering again changed the scheme"
done
expect_failure "renumber of a missing file" "$bad/out-renumbered.sxm" \
    "$calc" renumber "$bad/missing.sxm" "$bad/out-renumbered.sxm"
expect_failure "renumber of a damaged file" "$bad/out-renumbered.sxm" \
    "$calc" renumber "$bad/cut-in-record.sxm" "$bad/out-renumbered.sxm"
# A network whose numbers cannot be mapped one to one: said on one line, nothing written.
"$calc" dump "$sample_sxm" | sed '0,/"N_pred": ""/s//"N_pred": "999"/' >"$work/unmappable.json"
"$calc" import "$work/unmappable.json" "$work/unmappable.sxm" || fail "import of the unmappable scheme"
expect_failure "renumber of a network that names a missing section" "$bad/out-renumbered.sxm" \
    "$calc" renumber "$work/unmappable.sxm" "$bad/out-renumbered.sxm"
grep -qF "перенумеровать сеть нельзя: Не существует участок № 999" "$work/stderr" ||
    fail "renumber refusal: $(cat "$work/stderr")"
# Nothing is written over a file that is not a scheme.
cp "$sample" "$work/victim.json"
expect_not_a_scheme "renumber onto a JSON file" "$work/victim.json" \
    "$calc" renumber "$sample_sxm" "$work/victim.json"
cmp -s "$work/victim.json" "$sample" || fail "renumber wrote over a JSON file"

# --- solve: the actual flows on a fan's curve -------------------------------------------
printf 'Расход;Давление;Мощность\n1000;1400;1,1\n3000;1000;1,5\n5000;300;1,7\n' >"$work/fan.csv"
"$calc" solve "$examples/supply-unit.sxm" --fan "$work/fan.csv" --json >"$work/solve.json" ||
    fail "solve: exit status $?"
python3 - "$work/solve.json" <<'PY' || fail "solve --json: $(head -c 300 "$work/solve.json")"
import json, sys
d = json.load(open(sys.argv[1]))
assert list(d) == ["status", "message", "fan", "iterations", "max_mismatch", "sections"], list(d)
assert d["status"] == "solved" and "|" not in d["message"]
assert list(d["fan"]) == ["flow", "pressure", "power", "on_curve"] and d["fan"]["on_curve"]
assert d["max_mismatch"] <= 0.05 and d["iterations"] > 0
keys = ["N_uch", "design_flow", "flow", "velocity", "loss", "head_start", "head_end", "closed",
        "below_transport", "typed_losses_scaled"]
assert [s["N_uch"] for s in d["sections"]] == [1, 2, 3, 4]
for s in d["sections"]:
    assert list(s) == keys and s["flow"] > 0
# The fabric filter's typed loss is taken at the section's actual flow.
assert [s["N_uch"] for s in d["sections"] if s["typed_losses_scaled"]] == [4], d["sections"]
assert "приняты при фактических расходах" in d["message"]
assert abs(d["sections"][0]["flow"] + d["sections"][1]["flow"] - d["fan"]["flow"]) < 1e-6
PY
"$calc" solve "$examples/supply-unit.sxm" --fan "$work/fan.csv" --closed 2 --json >"$work/closed.json" ||
    fail "solve --closed: exit status $?"
grep -q '"closed": true' "$work/closed.json" || fail "solve --closed: no section closed"
# No operating point, or a scheme the calculation refuses: 1; the fan's file and the arguments: 2.
printf '100;20\n200;10\n300;5\n' >"$work/weak.csv"
"$calc" solve "$examples/supply-unit.sxm" --fan "$work/weak.csv" --json >"$work/weak.json"
(($? == 1)) || fail "solve without an operating point: exit status"
grep -q '"status": "no-operating-point"' "$work/weak.json" || fail "no-operating-point status"
printf '1000;500\n2000;600\n' >"$work/short.csv"
"$calc" solve "$examples/supply-unit.sxm" --fan "$work/short.csv" >/dev/null 2>"$work/stderr"
(($? == 2)) || fail "solve with a two-point curve: exit status"
grep -qF "не менее трех точек" "$work/stderr" || fail "two-point curve: $(cat "$work/stderr")"
"$calc" solve "$examples/supply-unit.sxm" --closed 1,x >/dev/null 2>&1
(($? == 2)) || fail "solve --closed 1,x: exit status"
# Commas between the numbers: the line is refused and named.
printf '1000;1400\n2000,5,1100\n5000;300\n' >"$work/commas.csv"
"$calc" solve "$examples/supply-unit.sxm" --fan "$work/commas.csv" >/dev/null 2>"$work/stderr"
(($? == 2)) || fail "solve with commas between numbers: exit status"
grep -qF 'Строка 2: "2000,5,1100"' "$work/stderr" || fail "commas: $(cat "$work/stderr")"
# A curve of 2 MPa: the operating point lies beyond the calculation's limits.
printf '1000;2000000\n30000;1900000\n400000;1000\n' >"$work/huge.csv"
"$calc" solve "$examples/supply-unit.sxm" --fan "$work/huge.csv" --json >"$work/huge.json"
(($? == 1)) || fail "solve beyond the limits: exit status"
grep -qE '"message": "(Скорость среды на участке|Напор в начале участка) № [0-9]+ ' "$work/huge.json" ||
    fail "beyond the limits: $(head -c 300 "$work/huge.json")"

# --- the side file: the curve and the closed sections beside the scheme -----------------
cp "$examples/supply-unit.sxm" "$work/side.sxm"
"$calc" solve "$work/side.sxm" --fan "$work/fan.csv" --closed 2 --save --json >"$work/saved.json" ||
    fail "solve --save: exit status $?"
cmp -s "$work/side.sxm" "$examples/supply-unit.sxm" || fail "solve --save changed the .sxm"
python3 - "$work/side.kvx" <<'PY' || fail "solve --save: $(head -c 300 "$work/side.kvx")"
import json, sys
d = json.load(open(sys.argv[1]))
# The digest of the scheme's bytes it was written with.
assert len(d.pop("scheme")) == 16, d
assert d == {"kvilon_side": 1, "fan": {"name": "", "points": [[1000, 1400, 1.1], [3000, 1000, 1.5],
             [5000, 300, 1.7]]}, "closed": [2]}, d
PY
# Without options the scheme's own curve and closed sections: the same result.
"$calc" solve "$work/side.sxm" --json >"$work/own.json" || fail "solve from the side file: $?"
cmp -s "$work/own.json" "$work/saved.json" || fail "solve from the side file differs"
# "-" opens them all; with --save the stored set goes, the curve stays.
cp "$work/side.sxm" "$work/open.sxm" && cp "$work/side.kvx" "$work/open.kvx"
"$calc" solve "$work/open.sxm" --closed - --save --json >"$work/open.json" || fail "solve --closed -: $?"
! grep -q '"closed": true' "$work/open.json" || fail "solve --closed -: a section closed"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert "closed" not in d and d["fan"]["points"], d' \
    "$work/open.kvx" || fail "solve --closed - --save: $(cat "$work/open.kvx")"
# dump carries it as "side", import writes it beside the new scheme, copy and renumber too.
"$calc" dump "$work/side.sxm" >"$work/side.json" || fail "dump with a side file: $?"
grep -q '"side": {' "$work/side.json" || fail "dump without the side member"
"$calc" import "$work/side.json" "$work/imported.sxm" || fail "import with a side member: $?"
cmp -s "$work/imported.sxm" "$examples/supply-unit.sxm" || fail "import with a side member: .sxm"
cmp -s "$work/imported.kvx" "$work/side.kvx" || fail "import with a side member: .kvx"
"$calc" copy "$work/side.sxm" "$work/copied.sxm" || fail "copy with a side file: $?"
cmp -s "$work/copied.kvx" "$work/side.kvx" || fail "copy did not carry the side file"
# An import without one leaves none behind.
"$calc" dump "$examples/supply-unit.sxm" >"$work/plain.json"
! grep -q '"side"' "$work/plain.json" || fail "dump without a side file has a side member"
"$calc" import "$work/plain.json" "$work/imported.sxm" || fail "import over: $?"
[[ ! -e $work/imported.kvx ]] || fail "import left a stale side file"
# Sound data the program could not use refuse the import, nothing written.
python3 - "$work/plain.json" "$work/loud-in.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d["side"] = {"kvilon_side": 1, "noise": {"rooms": [{"N_uch": 1}]}}
json.dump(d, open(sys.argv[2], "w"), ensure_ascii=False)
PY
"$calc" import "$work/loud-in.json" "$work/loud-out.sxm" 2>"$work/stderr" &&
    fail "import with bad sound data: accepted"
grep -qF "side: Данные по шуму не загружены: помещение участка 1: нужны площадь" "$work/stderr" ||
    fail "import with bad sound data: $(cat "$work/stderr")"
[[ ! -e $work/loud-out.sxm ]] || fail "import with bad sound data wrote the scheme"
# A damaged side file never stops the scheme: said on stderr, the rest as without it.
printf '{"kvilon_side": 1, "closed": [2' >"$work/side.kvx"
"$calc" solve "$work/side.sxm" --json >"$work/damaged.json" 2>"$work/stderr" ||
    fail "solve with a damaged side file: exit status $?"
! grep -q '"closed": true' "$work/damaged.json" || fail "damaged side file: a section closed"
grep -qF "side.kvx: Дополнительные данные не прочитаны: JSON с ошибкой" "$work/stderr" ||
    fail "damaged side file: $(cat "$work/stderr")"
# --- noise: the octave bands from the fan to the rooms ------------------------------------
for name in "${sources[@]}"; do
    sxm="$examples/$(basename "$name" .json).sxm"
    "$calc" noise "$sxm" --json >"$work/noise.json" 2>"$work/stderr" ||
        fail "noise $sxm: exit status $?"
    # Natural ventilation has no fan duty: no fan sound is assumed, and that is said.
    said="нет звуковых данных вентилятора"
    [[ $sxm == *residential-gravity.sxm ]] && said="давление или расход вентилятора равны нулю"
    grep -qF "$said" "$work/stderr" || fail "noise $sxm: $said not said: $(cat "$work/stderr")"
    python3 - "$work/noise.json" "$sxm" <<'PY' || fail "noise --json $sxm: $(head -c 300 "$work/noise.json")"
import json, math, subprocess, sys
d = json.load(open(sys.argv[1]), parse_constant=lambda c: float("nan"))
assert list(d) == ["bands", "fan", "sections", "rooms"], list(d)
assert d["bands"] == [63, 125, 250, 500, 1000, 2000, 4000, 8000]
assert list(d["fan"]) == ["lw", "assumed"] and d["fan"]["assumed"] is True
assert d["rooms"] == []
def finite(bands, nulls=False):
    return len(bands) == 8 and all((nulls and b is None) or math.isfinite(b) for b in bands)
assert finite(d["fan"]["lw"])
for s in d["sections"]:
    assert list(s) == ["N_uch", "elements", "lw_end"] and finite(s["lw_end"])
    for e in s["elements"]:
        assert list(e) == ["what", "code", "attenuation", "regenerated"]
        assert e["what"] in ("duct", "bend", "junction", "device", "terminal")
        assert finite(e["attenuation"]) and finite(e["regenerated"], True)
PY
done
# Sections in table order; a room with its limit from the inputs' file.
"$calc" dump "$examples/office-supply.sxm" >"$work/office.json"
end=$(python3 -c 'import json,sys; print([s["N_uch"] for s in json.load(open(sys.argv[1]))["Shem"] if not s["N_pred"].strip()][0])' "$work/office.json")
printf '{"fan": {"class": "T", "rpm": 960}, "rooms": [{"N_uch": %s, "absorption": 20, "limit": "NR35"}]}' "$end" >"$work/noise-in.json"
"$calc" noise "$examples/office-supply.sxm" --noise-data "$work/noise-in.json" --json >"$work/noise.json" 2>"$work/stderr" ||
    fail "noise --noise-data: exit status $?"
[[ ! -s $work/stderr ]] || fail "noise with sound data: stderr $(cat "$work/stderr")"
python3 - "$work/noise.json" "$work/office.json" "$end" <<'PY' || fail "noise --noise-data: $(head -c 300 "$work/noise.json")"
import json, sys
d = json.load(open(sys.argv[1]))
shem = json.load(open(sys.argv[2]))["Shem"]
assert [s["N_uch"] for s in d["sections"]] == [s["N_uch"] for s in shem]
assert list(d["fan"]) == ["lw"]
[room] = d["rooms"]
assert room["N_uch"] == int(sys.argv[3]) and room["limit"] == "NR35"
assert list(room) == ["N_uch", "lp", "dba", "nr", "limit", "ok"]
assert room["ok"] == (room["nr"] <= 35)
[section] = [s for s in d["sections"] if s["N_uch"] == room["N_uch"]]
assert [e["what"] for e in section["elements"]][-2:] == ["terminal", "room"]
PY
printf '{"rooms": [{"N_uch": 1}]}' >"$work/noise-bad.json"
"$calc" noise "$examples/office-supply.sxm" --noise-data "$work/noise-bad.json" >/dev/null 2>"$work/stderr"
(($? == 2)) || fail "noise with refused inputs: exit status"
grep -qF "нужны площадь звукопоглощения" "$work/stderr" || fail "noise refusal: $(cat "$work/stderr")"

# The sound data kept beside the scheme (its side file's part "noise") are read without
# --noise-data; with a fan curve there too the levels follow the actual flows.
cp "$examples/office-supply.sxm" "$work/loud.sxm"
python3 - "$work/noise-in.json" "$work/loud.kvx" <<'PY'
import json, sys
json.dump({"kvilon_side": 1, "noise": json.load(open(sys.argv[1]))}, open(sys.argv[2], "w"))
PY
"$calc" noise "$work/loud.sxm" --json >"$work/noise-side.json" 2>"$work/stderr" ||
    fail "noise from the side file: exit status $?"
cmp -s "$work/noise-side.json" "$work/noise.json" || fail "noise from the side file differs from --noise-data"
python3 - "$work/noise-side.json" "$work/loud.kvx" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
side = json.load(open(sys.argv[2]))
side["fan"] = {"name": "", "points": [[0.1, 2000, None], [2000, 1500, None], [20000, 100, None]]}
json.dump(side, open(sys.argv[2], "w"))
PY
"$calc" noise "$work/loud.sxm" --json >"$work/noise-curve.json" 2>"$work/stderr" ||
    fail "noise with a fan curve: exit status $?"
! cmp -s "$work/noise-curve.json" "$work/noise.json" || fail "noise with a fan curve: the design flows' levels"
# The full report of calc --report gets the acoustics chapter of the kept data after the results.
"$calc" calc "$work/loud.sxm" --report "$work/loud.rtf" >/dev/null ||
    fail "calc --report with sound data: exit status $?"
python3 - "$work/loud.rtf" <<'PY' || fail "calc --report with sound data: no acoustics chapter after the results"
import re, sys
rtf = open(sys.argv[1], encoding="ascii").read()
text = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: bytes([int(m.group(1), 16)]).decode("cp1251"), rtf)
chapter = text.index("Акустический расчет")
assert text.index("Спецификация:") < chapter < text.index("Список использованной литературы:")
assert "фактические расходы на характеристике вентилятора" in text[chapter:]
assert "Уровень звукового давления в помещении" in text[chapter:]
PY
printf '{"kvilon_side": 1, "noise": {"rooms": [{"N_uch": 1}]}}' >"$work/loud.kvx"
"$calc" noise "$work/loud.sxm" --json >/dev/null 2>"$work/stderr" || fail "noise with bad kept data: exit status $?"
grep -qF "loud.kvx: Данные по шуму не загружены: помещение участка 1: нужны" "$work/stderr" || fail "noise with bad kept data: $(cat "$work/stderr")"

# --- compensate by noise: the desktop program's choice with the scheme's sound data ---------
# quiet.sxm: office-supply with a room on the end section of the most excess head; kept_noise
# LIMIT writes its side file with that room limit.
cp "$examples/office-supply.sxm" "$work/quiet.sxm"
"$calc" compensate "$work/quiet.sxm" --all --way gate --json >"$work/gates.json" ||
    fail "compensate --all --way gate: exit status $?"
python3 - "$work/gates.json" <<'PY' || fail "compensate --all without sound data: members $(head -c 300 "$work/gates.json")"
import json, sys
# Without --way noise each section's members are the ones they always were.
for s in json.load(open(sys.argv[1]))["sections"]:
    assert list(s) == ["N_uch", "added", "napor_before", "napor_after"], list(s)
PY
loudest=$(python3 -c 'import json,sys; print(max(json.load(open(sys.argv[1]))["sections"], key=lambda s: s["napor_before"])["N_uch"])' "$work/gates.json")
kept_noise() {
    printf '{"kvilon_side": 1, "noise": {"fan": {"rpm": 960}, "rooms": [{"N_uch": %s, "absorption": 30, "limit": "%s"}]}}' \
        "$loudest" "$1" >"$work/quiet.kvx"
}
fresh_quiet() { cp "$examples/office-supply.sxm" "$work/quiet.sxm"; }

# Without sound data --way noise is refused and nothing is written; the same with a kept part
# that does not read.
fresh_quiet
rm -f "$work/quiet.kvx"
expect_failure "compensate --way noise without sound data" "" "$calc" compensate "$work/quiet.sxm" --all --way noise
grep -qF "нет данных по шуму" "$work/stderr" || fail "--way noise refusal: $(cat "$work/stderr")"
printf '{"kvilon_side": 1, "noise": {"rooms": [{"N_uch": 1}]}}' >"$work/quiet.kvx"
run_failing "compensate --way noise with bad kept data" "$calc" compensate "$work/quiet.sxm" --all --way noise
grep -qF "quiet.kvx: Данные по шуму не загружены: помещение участка 1: нужны" "$work/stderr" && grep -qF "нет данных по шуму" "$work/stderr" ||
    fail "--way noise with bad kept data: $(cat "$work/stderr")"
expect_failure "compensate --noise-data with --apply" "" "$calc" compensate "$work/quiet.sxm" "$loudest" \
    --apply gate --noise-data "$work/noise-in.json"
cmp -s "$work/quiet.sxm" "$examples/office-supply.sxm" || fail "a refused --way noise wrote the scheme"

# Section N lists each device's room; a dBA limit halfway between the pressure's choice and the
# quietest device turns the choice by noise to another device.
kept_noise NR35
"$calc" compensate "$work/quiet.sxm" "$loudest" --json >"$work/rooms.json" ||
    fail "compensate N with sound data: exit status $?"
limit=$(python3 - "$work/rooms.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
assert all("room" not in c for c in d["search"]["candidates"])
ways = [d["diaphragm"], d["gate"]] + d["valve"]["entries"] + d["conical"]["variants"]
rooms = [w["room"] for w in ways]
for r in rooms:
    assert list(r) == ["dba", "nr", "limit", "ok", "verdict", "left_over"], r
    assert r["limit"] == "NR35" and r["verdict"] == ("в норме" if r["ok"] else "выше нормы"), r
loud = min(rooms, key=lambda r: r["left_over"])["dba"]
quiet = min(r["dba"] for r in rooms)
assert loud > quiet + 0.5, (loud, quiet)
print(f"{(loud + quiet) / 2:.2f} dBA")
PY
) || fail "compensate N --json rooms: $(head -c 300 "$work/rooms.json")"
printf '{"rooms": [{"N_uch": %s, "absorption": 30, "limit": "NR35"}], "fan": {"rpm": 960}}' "$loudest" >"$work/quiet-in.json"
rm "$work/quiet.kvx"
"$calc" compensate "$work/quiet.sxm" "$loudest" --json --noise-data "$work/quiet-in.json" >"$work/rooms-given.json"
cmp -s "$work/rooms-given.json" "$work/rooms.json" || fail "compensate N: --noise-data and the kept part differ"
"$calc" compensate "$work/quiet.sxm" "$loudest" >"$work/rooms.txt"
! grep -qF "Шум в помещении" "$work/rooms.txt" || fail "compensate N without sound data lists rooms"
kept_noise "$limit"
"$calc" compensate "$work/quiet.sxm" "$loudest" >"$work/rooms.txt"
grep -qF "Шум в помещении после устройства :" "$work/rooms.txt" &&
    grep -qE "^  .+: остаток [0-9.]+ Па; [0-9.]+ дБА, NR[0-9]+; норма ${limit% dBA} дБА - (в норме|выше нормы)" "$work/rooms.txt" ||
    fail "compensate N as text: no room lines"
"$calc" compensate "$work/quiet.sxm" "$loudest" --json >"$work/rooms.json"
"$calc" compensate "$work/quiet.sxm" --all --way noise --json >"$work/by-noise.json" ||
    fail "compensate --all --way noise: exit status $?"
python3 - "$work/rooms.json" "$work/by-noise.json" "$loudest" <<'PY' || fail "--way noise: $(head -c 400 "$work/by-noise.json")"
import json, sys
d = json.load(open(sys.argv[1]))
ways = [("diaphragm", d["diaphragm"]), ("gate", d["gate"])]
ways += [(f"valve:{i}", e) for i, e in enumerate(d["valve"]["entries"])]
ways += [(f"conical:{i}", v) for i, v in enumerate(d["conical"]["variants"])]
by_pressure = min(ways, key=lambda w: w[1]["room"]["left_over"])[0]
quiet = min((w for w in ways if w[1]["room"]["ok"]), key=lambda w: w[1]["room"]["left_over"])[0]
assert quiet != by_pressure, quiet
[s] = [s for s in json.load(open(sys.argv[2]))["sections"] if s["N_uch"] == int(sys.argv[3])]
assert list(s) == ["N_uch", "added", "napor_before", "napor_after", "way"], list(s)
assert s["way"] == quiet, (s["way"], quiet)
PY

# A limit no device meets: the pressure's choice and the silencer, band by band the loss that
# brings the room's level (after that device) under the NR curve.
kept_noise NR10
fresh_quiet
"$calc" compensate "$work/quiet.sxm" --all --way noise --json >"$work/silencer.json" ||
    fail "compensate --way noise, silencer: exit status $?"
way=$(python3 -c 'import json,sys; print([s for s in json.load(open(sys.argv[1]))["sections"] if s["N_uch"] == int(sys.argv[2])][0]["way"])' "$work/silencer.json" "$loudest")
# The scheme put back behind its side file's back: the side file written anew with it.
fresh_quiet
kept_noise NR10
"$calc" compensate "$work/quiet.sxm" --all --way noise >"$work/silencer.txt" || fail "--way noise as text: exit status $?"
fresh_quiet
kept_noise NR10
"$calc" compensate "$work/quiet.sxm" "$loudest" --apply "$way" >/dev/null || fail "--apply $way: exit status $?"
"$calc" noise "$work/quiet.sxm" --json >"$work/quiet-noise.json" || fail "noise after --apply $way: exit status $?"
python3 - "$work/silencer.json" "$work/quiet-noise.json" "$loudest" "$work/silencer.txt" <<'PY' || fail "--way noise silencer: $(head -c 400 "$work/silencer.json")"
import json, math, sys
[s] = [s for s in json.load(open(sys.argv[1]))["sections"] if s["N_uch"] == int(sys.argv[3])]
[room] = json.load(open(sys.argv[2]))["rooms"]
assert list(s)[4:] == ["way", "silencer"] and list(s["silencer"]) == ["bands", "insertion_loss"]
a = [35.5, 22, 12, 4.8, 0, -3.5, -6.1, -8]
b = [0.79, 0.87, 0.93, 0.974, 1, 1.015, 1.025, 1.03]
curve = [math.floor(a[i] + b[i] * 10 + 0.5 + 1e-9) for i in range(8)]
loss = [max(0, math.ceil(lp - c - 1e-9)) for lp, c in zip(room["lp"], curve)]
assert s["silencer"]["insertion_loss"] == loss, (s["silencer"], loss)
bands = [f for f, l in zip([63, 125, 250, 500, 1000, 2000, 4000, 8000], loss) if l > 0]
assert bands and s["silencer"]["bands"] == bands
# The text gives the program's line under the section's.
lines = open(sys.argv[4]).read().splitlines()
at = [i for i, l in enumerate(lines) if l.startswith(f"Участок № {sys.argv[3]}: ")][0]
note = "  ни одно устройство не выдерживает NR10, нужен глушитель: " + ", ".join(
    f"{f} Гц - {l} дБ" for f, l in zip([63, 125, 250, 500, 1000, 2000, 4000, 8000], loss) if l > 0)
assert lines[at + 1] == note, (lines[at + 1], note)
PY

# --- Duct leakage ----------------------------------------------------------------------

# Class none is the run without leakage, byte for byte; class B adds the leakage, each
# section's the formula on its surface and pressure, and in the flows each section carries it.
for json in "${sources[@]}"; do
    sxm=${json%.json}.sxm
    "$calc" calc "$sxm" --json >"$work/plain.json" 2>/dev/null
    "$calc" calc "$sxm" --json --leakage none --leakage-in-flows >"$work/none.json" 2>/dev/null
    cmp -s "$work/plain.json" "$work/none.json" || fail "$sxm: --leakage none changed the output"
    "$calc" calc "$sxm" --json --leakage B >"$work/leak.json" 2>/dev/null
    "$calc" calc "$sxm" --json --leakage B --leakage-in-flows >"$work/leak-flows.json" 2>/dev/null
    python3 - "$work/plain.json" "$work/leak.json" "$work/leak-flows.json" <<'PY' || fail "$sxm: --leakage B"
import json, sys
plain, leak, flows = (json.load(open(f)) for f in sys.argv[1:4])
assert "leak" not in plain["totals"] and "leakage" not in plain
for d in (leak, flows):
    sections = d["leakage"]["sections"]
    assert d["leakage"]["class"] == "B" and d["leakage"]["c"] == 0.009
    for s in sections:
        assert abs(s["leak"] - 3.6 * 0.009 * s["surface"] * s["p_leak"] ** 0.65) < 5e-4, s
    assert abs(d["totals"]["leak"] - sum(s["leak"] for s in sections)) < 1e-6
    assert d["totals"]["q_with_leak"] > d["totals"]["q_obsh"]
qi = lambda d: [s["qi"] for s in d["Shem"]]
assert qi(leak) == qi(plain)
assert qi(flows)[0] != qi(plain)[0] or sum(qi(flows)) > sum(qi(plain))
PY
done
expect_failure "calc --leakage E" "" "$calc" calc "$sample_sxm" --leakage E
grep -q -- '--leakage' "$work/stderr" || fail "calc --leakage E: the option is not named"
for bad_class in -0.01 1e999 nan ATC7; do
    expect_failure "calc --leakage $bad_class" "" "$calc" calc "$sample_sxm" --leakage "$bad_class"
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "kvilon-calc: all checks passed (${#sources[@]} example schemes)"
