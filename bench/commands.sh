#!/usr/bin/env bash
# Time and peak memory of the kvilon-calc commands on generated networks of 2,000 and 20,000
# sections (two local resistances each), and the growth of the time between the two. The
# first line is the floor of copy: reading the file and writing the same bytes beside the
# output, flushed to the disk and renamed over it, as the safe save does.
# Usage: bench/commands.sh BUILD_DIR
set -euo pipefail
build="${1:?build folder}"
calc="$build/app/kvilon-calc"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The best time of three runs in seconds, and the largest peak resident size in kilobytes.
measure() {
    local best=999999 mem=0 t m start
    for _ in 1 2 3; do
        start=$EPOCHREALTIME
        /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>&1 || true
        t=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
        read -r m <"$work/time"
        best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (a < b ? a : b) }')
        ((m > mem)) && mem=$m
    done
    echo "$best $mem"
}

floor() { dd if="$1" of="$2.tmp" bs=4M conv=fsync status=none && mv "$2.tmp" "$2"; }

for n in 2000 20000; do "$build/bench/kvilon_make_network" "$n" "$work/n$n.sxm"; done
printf '%-12s %9s %9s %9s %9s %7s\n' command "2000 s" "2000 MB" "20000 s" "20000 MB" growth
declare -A at20000
for cmd in copy-floor copy dump calc calc-json; do
    line=()
    for n in 2000 20000; do
        in="$work/n$n.sxm"
        case $cmd in
            copy-floor) r=$(measure bash -c "$(declare -f floor); floor $in $work/out.sxm") ;;
            copy) r=$(measure "$calc" copy "$in" "$work/out.sxm") ;;
            dump) r=$(measure "$calc" dump "$in") ;;
            calc) r=$(measure "$calc" calc "$in") ;;
            calc-json) r=$(measure "$calc" calc "$in" --json) ;;
        esac
        line+=("${r% *}" "${r#* }")
    done
    at20000[$cmd]=${line[2]}
    awk -v c="$cmd" -v t1="${line[0]}" -v m1="${line[1]}" -v t2="${line[2]}" -v m2="${line[3]}" \
        'BEGIN { printf "%-12s %9.3f %9.1f %9.3f %9.1f %6.1fx\n", c, t1, m1 / 1024, t2, m2 / 1024,
                 (t1 > 0 ? t2 / t1 : 0) }'
done
awk -v c="${at20000[copy]}" -v f="${at20000[copy-floor]}" \
    'BEGIN { printf "copy of 20000 sections: %.1fx its floor\n", (f > 0 ? c / f : 0) }'
