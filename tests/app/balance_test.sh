#!/usr/bin/env bash
# End-to-end checks of "kvilon-calc balance" on every design example with sizes to choose:
# after --apply the saved scheme's own calculation shows every end section within the tolerance or with the
# device listed for it, no velocity outside the kind's limits and no more duct surface than
# the velocity design; an energy price buys larger ducts and a lower fan pressure; the exit
# statuses and the refusals.
#
#   KVILON_CALC=/path/to/kvilon-calc bash tests/app/balance_test.sh EXAMPLES_DIR

set -u

source "$(dirname "$0")/e2e_common.sh"

fresh() {
    cp "$examples/$1.sxm" "$work/$1.sxm"
    echo "$work/$1.sxm"
}

for name in office-supply workshop-aspiration dust-aspiration; do
    scheme=$(fresh "$name")
    "$calc" calc "$scheme" --json >"$work/design.json" || fail "$name: velocity design"
    "$calc" balance "$scheme" --json >"$work/preview.json"
    status=$?
    cmp -s "$scheme" "$examples/$name.sxm" || fail "$name: written without --apply"
    "$calc" balance "$scheme" --apply --json >"$work/applied.json"
    ((status == $?)) || fail "$name: --apply ends otherwise than the preview"
    cmp -s "$work/preview.json" "$work/applied.json" || fail "$name: --apply prints otherwise"
    "$calc" calc "$scheme" --json >"$work/after.json" || fail "$name: the saved scheme calculates"
    python3 - "$work/design.json" "$work/applied.json" "$work/after.json" "$status" <<'PY' ||
import json, sys
design, balance, after = (json.load(open(f)) for f in sys.argv[1:4])
status = int(sys.argv[4])
assert list(balance) == ["status", "message", "tolerance", "before", "after", "sections"], list(balance)
for totals in (balance["before"], balance["after"]):
    assert list(totals) == ["surface", "Poter", "devices"], list(totals)
keys = ["N_uch", "size_before", "size_after", "velocity_before", "velocity_after",
        "imbalance_before", "imbalance_after", "device"]
for s in balance["sections"]:
    assert list(s) == keys, list(s)
assert status == {"balanced": 0, "devices-needed": 1}[balance["status"]], balance["status"]
tolerance = balance["tolerance"]
assert tolerance == 10

def surface(shem):
    total = 0
    for s in shem:
        if s["Konfig"].strip() == "круг.":
            total += 3.14 * s["D"] / 1000 * s["L_uch"]
        else:
            total += 2 * s["L_uch"] * (s["A"] + s["B"]) / 1000
    return total

devices = {s["N_uch"] for s in balance["sections"] if s["device"]}
low, high = (10, 25) if after["kind"] == 3 else (0, 12)
for s in after["Shem"]:
    end = s["Rash"] != 0 and not s["N_pred"].strip()
    if end and s["N_uch"] not in devices:
        excess = s["napor"] / s["napor1"] * 100 if s["napor1"] else 0
        assert excess <= tolerance + 0.05, (s["N_uch"], excess)
    if not end:
        assert next(b for b in balance["sections"] if b["N_uch"] == s["N_uch"])["imbalance_after"] is None
    assert (low == 0 or s["vi"] >= low) and s["vi"] <= high, (s["N_uch"], s["vi"])
    assert s["zad"] == "d" or s["zad"] == "v"
assert surface(after["Shem"]) <= surface(design["Shem"]) + 1e-9
assert abs(surface(after["Shem"]) - balance["after"]["surface"]) < 1e-6
assert abs(balance["before"]["Poter"] - design["totals"]["Poter"]) < 1e-6
assert abs(balance["after"]["Poter"] - after["totals"]["Poter"]) < 1e-6
assert balance["after"]["devices"] == len(devices)
assert len(after["Mest"]) == len(design["Mest"]) + len(devices)
PY
        fail "$name: the balanced scheme"
done

# An energy price buys larger ducts and a lower fan pressure.
"$calc" balance "$(fresh office-supply)" --json >"$work/plain.json"
"$calc" balance "$(fresh office-supply)" --price 6 --hours 4000 --years 15 --efficiency 0.6 \
    --json >"$work/priced.json"
python3 - "$work/plain.json" "$work/priced.json" <<'PY' || fail "energy price"
import json, sys
plain, priced = (json.load(open(f)) for f in sys.argv[1:3])
assert priced["after"]["Poter"] < plain["after"]["Poter"] < plain["before"]["Poter"] + 1e-9
assert priced["after"]["surface"] > plain["after"]["surface"]
larger = [s for s in priced["sections"] if s["velocity_after"] < s["velocity_before"]]
assert larger, "no section larger"
PY

# The text form, the device way and the tolerance.
expect_status 1 "valves" "$calc" balance "$(fresh workshop-aspiration)" --way valve --tolerance 5
grep -q "дроссель-клапан" "$work/out" || fail "valves: $(head -c 300 "$work/out")"
grep -q "^Площадь воздуховодов, м2: " "$work/out" || fail "valves: totals"
expect_status 0 "a wide tolerance" "$calc" balance "$(fresh dust-aspiration)" --tolerance 30
grep -q "^сеть увязана подбором сечений$" "$work/out" || fail "wide tolerance: message"

# Every size fixed by the user: nothing to choose, said instead of a preview; nothing written.
for name in shop-supply lab-exhaust; do
    scheme=$(fresh "$name")
    expect_status 1 "$name" "$calc" balance "$scheme" --apply
    grep -qx "размеры всех участков заданы пользователем: подбирать нечего" "$work/out" ||
        fail "$name: $(head -c 300 "$work/out")"
    cmp -s "$scheme" "$examples/$name.sxm" || fail "$name: scheme written"
done

# A check kind is not sized: 1, with the status "invalid"; nothing written.
scheme=$(fresh supply-unit)
expect_status 1 "check kind" "$calc" balance "$scheme" --json --apply
grep -q '"status": "invalid"' "$work/out" || fail "check kind: status"
cmp -s "$scheme" "$examples/supply-unit.sxm" || fail "check kind: scheme written"

# Arguments that do not go together, and files: 2.
scheme=$(fresh office-supply)
for args in "--price 6" "--price 6 --hours 4000 --years 15 --efficiency 60" "--tolerance 0" \
    "--tolerance x" "--way search" "--duct-price 900"; do
    # shellcheck disable=SC2086
    expect_status 2 "balance $args" "$calc" balance "$scheme" $args
done
expect_status 2 "missing scheme" "$calc" balance "$work/none.sxm"
chmod a-w "$scheme"
if [[ ! -w $scheme ]]; then
    expect_status 2 "read-only scheme" "$calc" balance "$scheme" --apply
    grep -q "только для чтения" "$work/err" || fail "read-only: $(cat "$work/err")"
fi
cmp -s "$scheme" "$examples/office-supply.sxm" || fail "refused runs wrote the scheme"

if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "balance: all checks passed"
