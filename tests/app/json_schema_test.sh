#!/usr/bin/env bash
# Every command's --json output against the published schema (resources/schema), on every
# example: the results, the calculation that stops, and the refusals, which are JSON too.
#
#   KVILON_CALC=/path/to/kvilon-calc bash tests/app/json_schema_test.sh EXAMPLES_DIR SCHEMA
#
# The validator below knows the part of JSON Schema the schema uses; no network.

set -u

source "$(dirname "$0")/e2e_common.sh"
schema=${2:-}
[[ -f $schema ]] || { echo "no schema: $schema" >&2; exit 2; }

# check DEFINITION FILE WHAT: FILE is one JSON document valid as the schema's DEFINITION.
check() {
    python3 - "$schema" "$1" "$2" <<'PY' || fail "$3: not a valid \"$1\": $(head -c 300 "$2")"
import json, re, sys
schema = json.load(open(sys.argv[1]))
definition, path = sys.argv[2:4]
text = open(path).read()
doc = json.loads(text)  # one document, nothing after it
TYPES = {"object": dict, "array": list, "string": str, "boolean": bool, "null": type(None)}

def is_type(value, name):
    if name == "integer":
        return isinstance(value, int) and not isinstance(value, bool)
    if name == "number":
        return isinstance(value, (int, float)) and not isinstance(value, bool)
    return isinstance(value, TYPES[name])

def errors(value, s, where):
    if "$ref" in s:
        return errors(value, schema["$defs"][s["$ref"].split("/")[-1]], where)
    if "oneOf" in s:
        ok = [k for k in s["oneOf"] if not errors(value, k, where)]
        return [] if len(ok) == 1 else [f"{where}: {len(ok)} of oneOf match"]
    kinds = s.get("type")
    if kinds is not None:
        kinds = kinds if isinstance(kinds, list) else [kinds]
        if not any(is_type(value, k) for k in kinds):
            return [f"{where}: {value!r:.60} is not {kinds}"]
    if "const" in s and value != s["const"]:
        return [f"{where}: {value!r} is not {s['const']!r}"]
    if "enum" in s and value not in s["enum"]:
        return [f"{where}: {value!r} not in {s['enum']}"]
    if isinstance(value, str) and "pattern" in s and not re.search(s["pattern"], value):
        return [f"{where}: {value!r:.60} does not match {s['pattern']}"]
    found = []
    if isinstance(value, dict):
        for key in s.get("required", []):
            if key not in value:
                found.append(f"{where}: no member {key}")
        props = s.get("properties", {})
        for key, member in value.items():
            if key in props:
                found += errors(member, props[key], f"{where}.{key}")
            elif s.get("additionalProperties") is False:
                found.append(f"{where}: member {key} not allowed")
    if isinstance(value, list):
        if len(value) < s.get("minItems", 0) or len(value) > s.get("maxItems", len(value)):
            found.append(f"{where}: {len(value)} items")
        for i, item in enumerate(value):
            if "items" in s:
                found += errors(item, s["items"], f"{where}[{i}]")
    return found

# The one vocabulary: no other name for a section or a size, no "\r" (the tables keep their
# own field names: "poter" is a section's loss, "Poter" the main line's).
def words(value, where):
    found = []
    if isinstance(value, dict):
        for key, member in value.items():
            if key in ("section", "d", "a", "b", "v"):
                found.append(f"{where}: member {key}")
            found += words(member, f"{where}.{key}")
    elif isinstance(value, list):
        for i, item in enumerate(value):
            found += words(item, f"{where}[{i}]")
    elif isinstance(value, str) and "\r" in value:
        found.append(f"{where}: a \\r in {value!r:.60}")
    return found

found = errors(doc, {"$ref": "#/$defs/" + definition}, "$") + errors(doc, schema, "$")
found += words(doc, "$")
for line in found[:10]:
    print(line, file=sys.stderr)
sys.exit(1 if found else 0)
PY
}

# run WHAT STATUS COMMAND...: the command's stdout in $work/out.json, its exit status STATUS.
run() {
    local what=$1 want=$2
    shift 2
    "$calc" "$@" >"$work/out.json" 2>"$work/err"
    local got=$?
    ((got == want)) || fail "$what: exit status $got, expected $want ($(head -c 200 "$work/err"))"
}

shopt -s nullglob
for json in "$examples"/*.json; do
    name=$(basename "$json" .json)
    sxm=$work/$name.sxm
    cp "$examples/$name.sxm" "$sxm"
    run "calc $name" 0 calc "$sxm" --json
    check calc "$work/out.json" "calc $name"
    "$calc" solve "$sxm" --json >"$work/out.json" 2>/dev/null
    check solve "$work/out.json" "solve $name"
    "$calc" solve "$sxm" --json --leakage B >"$work/out.json" 2>/dev/null
    check solve "$work/out.json" "solve $name --leakage B"
    "$calc" balance "$sxm" --json >"$work/out.json" 2>/dev/null
    check balance "$work/out.json" "balance $name"
    run "noise $name" 0 noise "$sxm" --json
    check noise "$work/out.json" "noise $name"
    # The end section of the most excess head: its pages; then every end by diaphragms.
    end=$(python3 -c '
import json, sys
shem = json.load(open(sys.argv[1]))["Shem"]
ends = [s for s in shem if not s["N_pred"].strip() and s["Rash"] and s["napor"] >= 0.1]
print(max(ends, key=lambda s: s["napor"])["N_uch"] if ends else "")' <("$calc" calc "$sxm" --json))
    if [[ -n $end ]]; then
        run "compensate $name $end" 0 compensate "$sxm" "$end" --json
        check compensate "$work/out.json" "compensate $name $end"
        run "compensate $name --all" 0 compensate "$sxm" --all --way diaphragm --json
        check compensate_applied "$work/out.json" "compensate $name --all"
    fi
done

# A calculation that stops, under every command that needs one.
printf '%s' '{"Param": {"t": 20, "P": 1.2, "tip_z": 0}}' >"$work/empty.json"
"$calc" import "$work/empty.json" "$work/empty.sxm" || fail "import of an empty scheme"
run "noise of an empty scheme" 1 noise "$work/empty.sxm" --json
check stopped "$work/out.json" "noise of an empty scheme"
run "compensate of an empty scheme" 1 compensate "$work/empty.sxm" 1 --json
check stopped "$work/out.json" "compensate of an empty scheme"

# Refusals: JSON on stdout with the command's exit status, the line on stderr as well.
sample=$examples/office-supply.sxm
refusals=(
    "2|--tolerance: от 0 до 99.9 %|balance $sample --tolerance 0 --json"
    "2|неизвестный параметр --bogus|noise $sample --bogus --json"
    "2|лишний аргумент x|solve $sample x --json"
    "2|файл не найден: $work/missing.sxm|calc $work/missing.sxm --json"
    "2|--way: diaphragm, valve или gate|balance $sample --way drain --json"
    "1|Участок № 2 не является конечным.\nКомпенсация избыточного давления не требуется.|compensate $sample 2 --json"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r status message args <<<"$refusal"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    run "$args" "$status" $args
    check refusal "$work/out.json" "$args"
    python3 -c 'import json, sys; m = json.load(open(sys.argv[1]))["message"]; sys.exit(m != sys.argv[2].replace("\\n", "\n"))' \
        "$work/out.json" "$message" || fail "$args: message $(cat "$work/out.json")"
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "json schema: every command's output is valid"
