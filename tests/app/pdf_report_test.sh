#!/usr/bin/env bash
# The reports of kvilon-calc as PDF, for every example scheme:
#
#   KVILON_CALC=/path/to/kvilon-calc bash tests/app/pdf_report_test.sh EXAMPLES_DIR
#
# The full report (calc --report X.pdf) and the short one (report SCHEME X.pdf) are PDF
# documents with pages and only embedded fonts; the full one holds every section number and
# the main line's loss as the RTF report of the same calculation shows it, and ends with the
# diagram and the profile drawn on landscape pages. Every page names the scheme and the date.

set -u

source "$(dirname "$0")/e2e_common.sh"
for tool in pdftotext pdfinfo pdffonts pdfimages; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool (poppler-utils) is missing" >&2; exit 1; }
done

# The text of an RTF report's lines: its Windows-1251 escapes as letters, one blank between
# words.
rtf_text() {
    sed -e "s/\\\\'\\([0-9a-f][0-9a-f]\\)/\\\\x\\1/g" "$1" |
        while IFS= read -r line; do printf '%b\n' "${line//\\[!x]/ }"; done |
        iconv -f cp1251 -t utf-8 | tr -s ' \t'
}

# The text of a PDF, its lines joined and its blanks single.
pdf_text() {
    pdftotext -enc UTF-8 "$1" - | tr '\n\f' '  ' | tr -s ' \t'
}

shopt -s nullglob
schemes=("$examples"/*.sxm)
((${#schemes[@]} > 0)) || fail "no example schemes in $examples"

for sxm in "${schemes[@]}"; do
    name=$(basename "$sxm" .sxm)
    full=$work/$name.full.pdf
    "$calc" calc "$sxm" --report "$full" >/dev/null 2>"$work/stderr" ||
        fail "$name: calc --report .pdf exited with status $?: $(cat "$work/stderr")"
    "$calc" calc "$sxm" --report "$work/$name.full.rtf" >/dev/null ||
        fail "$name: calc --report .rtf exited with status $?"
    cp "$sxm" "$work/$name.sxm"
    "$calc" calc "$work/$name.sxm" --save >/dev/null || fail "$name: calc --save failed"
    brief=$work/$name.short.PDF
    "$calc" report "$work/$name.sxm" "$brief" 2>"$work/stderr" ||
        fail "$name: report .PDF exited with status $?: $(cat "$work/stderr")"

    for doc in "$full" "$brief"; do
        [[ $(head -c 5 "$doc" 2>/dev/null) == %PDF- ]] || { fail "$name: $doc is no PDF"; continue; }
        pages=$(pdfinfo "$doc" | sed -n 's/^Pages: *//p')
        ((${pages:-0} > 0)) || fail "$name: $doc has no pages"
        # Below the two header lines, one line per font: every one embedded.
        fonts=$(pdffonts "$doc" | tail -n +3)
        [[ -n $fonts ]] || fail "$name: $doc uses no fonts"
        grep -q Liberation <<<"$fonts" || fail "$name: $doc does not use the Liberation fonts"
        awk '$(NF-4) != "yes"' <<<"$fonts" | grep -q . &&
            fail "$name: $doc has fonts not embedded: $(awk '$(NF-4) != "yes"' <<<"$fonts")"
    done
    # Every page names the scheme and the date and says its number of all; the title the scheme.
    brief_pages=$(pdfinfo "$brief" | sed -n 's/^Pages: *//p')
    pdftotext -enc UTF-8 "$brief" - | grep -q "Стр. 1 из $brief_pages" ||
        fail "$name: the short report has no \"Стр. 1 из $brief_pages\""
    for doc in "$full" "$brief"; do
        pages=$(pdfinfo "$doc" | sed -n 's/^Pages: *//p')
        named=$(pdftotext -layout -enc UTF-8 "$doc" - | grep -c "Схема $name.sxm, $(date +%d.%m.%Y)")
        ((named == pages)) || fail "$name: $named of $pages pages of $doc name the scheme and date"
        pdfinfo "$doc" | grep -q "^Title: .*$name.sxm" || fail "$name: the title of $doc lacks the scheme"
        # Letters stay letters: no ligature for a reader's search to miss.
        LC_ALL=C grep -q $'\xef\xac\x81\|\xef\xac\x82' < <(pdftotext -enc UTF-8 "$doc" -) && fail "$name: $doc has ligatures"
    done

    text=$(pdf_text "$full")
    for n in $("$calc" dump "$sxm" | grep -o '"N_uch": [0-9]*' | grep -o '[0-9]*$'); do
        grep -qw -- "$n" <<<"$text" || fail "$name: section $n is not in the PDF report"
    done
    loss=$(rtf_text "$work/$name.full.rtf" | grep -o 'Общие потери по магистрали= [^(]*' | head -1)
    if [[ -n $loss ]]; then
        grep -qF -- "$loss" <<<"$text" || fail "$name: \"$loss\" is not in the PDF report"
    else
        # Natural ventilation has no main line: its total flow instead.
        total=$(rtf_text "$work/$name.full.rtf" | grep -o 'Общий расход воздуха [^(]*' | head -1)
        [[ -n $total ]] || fail "$name: neither the loss nor the total flow in the RTF report"
        grep -qF -- "$total" <<<"$text" || fail "$name: \"$total\" is not in the PDF report"
    fi
    # The pictures at the end are drawn, not images, on landscape pages with their scale.
    (($(pdfimages -list "$full" | tail -n +3 | grep -c image) == 0)) ||
        fail "$name: the full report's pictures are images"
    last=$(pdfinfo "$full" | sed -n 's/^Pages: *//p')
    pdfinfo -f "$last" -l "$last" "$full" | grep -qE "Page +$last size: +8[0-9.]+ x 59[0-9.]+" ||
        fail "$name: the full report does not end on a landscape page"
    pdftotext -enc UTF-8 -f "$last" -l "$last" "$full" - | grep -q 'Масштаб [0-9]* %' ||
        fail "$name: the last picture does not say its scale"
    grep -q 'Схема сети' <<<"$text" || fail "$name: the full report has no diagram"
done

# A PDF that cannot be written (a folder holds its name) fails as an RTF report does.
mkdir -p "$work/taken.pdf"
"$calc" calc "${schemes[0]}" --report "$work/taken.pdf" >/dev/null 2>"$work/stderr"
status=$?
((status == 2)) || fail "calc --report onto a folder: exit status $status, expected 2"
grep -qF "не могу создать отчет: не удалось записать отчет: $work/taken.pdf" "$work/stderr" ||
    fail "calc --report onto a folder: $(cat "$work/stderr")"

if ((failures)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "PDF reports: ok"
