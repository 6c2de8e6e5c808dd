#!/usr/bin/env bash
# The calculation table's CSV and workbook as LibreOffice Calc reads them: the Russian CSV
# (";" and ",", ru-RU) and the C one keep every predecessor list a text, numbers stay numbers,
# and the workbook's cells that have no meaning are empty.
#
#   KVILON_CALC=/path/to/kvilon-calc bash tests/app/spreadsheet_test.sh EXAMPLES_DIR
#
# Needs soffice (Debian's libreoffice-calc-nogui); without it the test is skipped (status 77).
# scripts/package installs it and runs this test on the packaged kvilon-calc.

set -u

source "$(dirname "$0")/e2e_common.sh"

if ! command -v soffice >/dev/null; then
    echo "soffice not installed: spreadsheet checks skipped"
    exit 77
fi

# convert FILE FILTER: FILE as a flat OpenDocument spreadsheet, FILE.fods beside it.
convert() {
    local file=$1 filter=$2
    (cd "$(dirname "$file")" &&
        soffice -env:UserInstallation="file://$work/profile" --headless \
            ${filter:+--infilter="$filter"} --convert-to fods "$(basename "$file")" \
            >/dev/null 2>&1)
    [[ -s ${file%.*}.fods ]] || fail "LibreOffice did not read $file"
}

for name in office-supply workshop-aspiration residential-gravity; do
    sxm=$examples/$name.sxm
    # Both locales as a Russian user's LibreOffice opens them: 1049 is ru-RU, 1033 en-US.
    "$calc" calc "$sxm" --csv "$work/$name-ru.csv" >/dev/null || fail "$name: calc --csv: $?"
    "$calc" calc "$sxm" --csv "$work/$name-c.csv" --csv-locale C >/dev/null ||
        fail "$name: calc --csv-locale C: $?"
    "$calc" calc "$sxm" --xlsx "$work/$name.xlsx" >/dev/null || fail "$name: calc --xlsx: $?"
    convert "$work/$name-ru.csv" "CSV:59,34,76,1,,1049,false,true"
    convert "$work/$name-c.csv" "CSV:44,34,76,1,,1033,false,true"
    convert "$work/$name.xlsx" ""
    "$calc" dump "$sxm" >"$work/$name.json"
    python3 - "$work" "$name" <<'PY' || fail "$name: as LibreOffice reads it"
import json, sys, xml.etree.ElementTree as ET
work, name = sys.argv[1:3]
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
T = "{%s}" % ns["table"]
O = "{%s}" % ns["office"]

def rows(path):
    sheet = ET.parse(path).getroot().find(".//table:table", ns)
    out = []
    for row in sheet.iter(T + "table-row"):
        cells = []
        for cell in row.iter(T + "table-cell"):
            repeat = int(cell.get(T + "number-columns-repeated", "1"))
            text = "".join("".join(p.itertext()) for p in cell.findall("text:p", ns))
            kind = cell.get(O + "value-type")
            cells += [(kind, text, cell.get(O + "value"))] * min(repeat, 64)
        out.append(cells)
    return [r for r in out if any(kind for kind, _, _ in r)]

shem = json.load(open(f"{work}/{name}.json"))["Shem"]
for which in ("ru", "c", "xlsx"):
    path = f"{work}/{name}.fods" if which == "xlsx" else f"{work}/{name}-{which}.fods"
    table = rows(path)
    assert table[0][1][1] == "Номера предыдущих участков", table[0][:2]
    assert len(table) == len(shem) + 1, (which, len(table))
    for row, s in zip(table[1:], shem):
        kind, text, _ = row[1]
        listed = [p.strip() for p in s["N_pred"].split(",")]
        if len(listed) > 1:
            # A list is a text, its numbers as they were.
            assert kind == "string", (which, s["N_pred"], row[1])
            assert [p.strip() for p in text.split(",")] == listed, (which, text)
        # The section's number and its length read as numbers.
        assert row[0][0] == "float" and float(row[0][2]) == s["N_uch"], (which, row[0])
        assert row[2][0] == "float" and abs(float(row[2][2]) - s["L_uch"]) < 1e-9, (which, row[2])
PY
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "spreadsheets: all checks passed"
