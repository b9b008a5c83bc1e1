#!/usr/bin/env bash
# The verdict of scripts/bench on a goal: met, within the noise of its repetitions (reported,
# not failed), or missed. Each case: goal line, results, expected mark and exit status.
set -uo pipefail
verdict="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/bench_verdict.awk"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tab=$'\t'
failed=0

# check NAME GOAL RESULTS WANT_RC WANT_TEXT...: RESULTS is "name median_ms sd_ms;..."; each
# WANT_TEXT must appear in the table.
check() {
    local name="$1" goal="$2" results="$3" want_rc="$4"
    shift 4
    printf '# comment line\n%s\n' "${goal// /$tab}" >"$work/goals"
    : >"$work/results"
    local r
    IFS=';' read -ra rows <<<"$results"
    for r in "${rows[@]}"; do [ -n "$r" ] && printf '%s\n' "${r// /$tab}" >>"$work/results"; done
    local out rc=0
    out="$(awk -v mode=table -f "$verdict" "$work/results" "$work/goals")" || rc=$?
    local ok=1
    [ "$rc" -eq "$want_rc" ] || ok=0
    for want in "$@"; do grep -qF -- "$want" <<<"$out" || ok=0; done
    if [ "$ok" -eq 0 ]; then
        echo "FAILED: $name (exit $rc, wanted $want_rc; wanted ${*})"
        echo "$out"
        failed=1
    fi
}

# An upper bound of 1 ms.
check "under the goal is met"              "BM_A - <= 1 ms a" "BM_A 0.9 0.3" 0 "0.90"
check "past it within twice the spread"    "BM_A - <= 1 ms a" "BM_A 1.05 0.04" 0 "WITHIN NOISE"
check "past it by more than the band"      "BM_A - <= 1 ms a" "BM_A 1.3 0.05" 1 "MISSED"
check "a steady figure gets a 2 % band"    "BM_A - <= 1 ms a" "BM_A 1.015 0" 0 "WITHIN NOISE"
check "past the 2 % band"                  "BM_A - <= 1 ms a" "BM_A 1.03 0" 1 "MISSED"
check "in the goal's unit"                 "BM_A - <= 500 us a" "BM_A 0.45 0" 0 "450.000 us"
check "no result"                          "BM_A - <= 1 ms a" "BM_B 0.1 0" 1 "MISSED (no result)"
# Ratios of two medians, their bands combined.
check "lower bound on a ratio met"         "BM_A BM_B >= 3 x r" "BM_A 3.3 0;BM_B 1 0" 0 "3.30 x"
check "lower bound within noise"           "BM_A BM_B >= 3 x r" "BM_A 2.9 0.1;BM_B 1 0.02" 0 "WITHIN NOISE"
check "lower bound missed"                 "BM_A BM_B >= 3 x r" "BM_A 2.5 0;BM_B 1 0" 1 "MISSED"
check "upper bound on a ratio missed"      "BM_A BM_B <= 17.5 x g" "BM_A 19 0.1;BM_B 1 0.01" 1 "MISSED"
check "a ratio lacking its divisor"        "BM_A BM_B <= 2 x g" "BM_A 1 0" 1 "MISSED (no result)"
# A ratio measured in pairs is judged on them, with their own band.
check "pairs met where the medians miss"    "BM_A BM_B <= 2.5 x r" "BM_A 3 0;BM_B 1 0;pair:BM_A|BM_B 2.2 0.05" 0 "2.20 x"
check "pairs missed where the medians meet" "BM_A BM_B <= 2.5 x r" "BM_A 2 0;BM_B 1 0;pair:BM_A|BM_B 2.8 0.05" 1 "2.80 x" "MISSED"
check "pairs within their own noise"        "BM_A BM_B <= 2.5 x r" "BM_A 2 0;BM_B 1 0;pair:BM_A|BM_B 2.6 0.1" 0 "WITHIN NOISE (+-8 %)"
check "pairs of another ratio are not used" "BM_A BM_B <= 2.5 x r" "BM_A 2 0;BM_B 1 0;pair:BM_A|BM_C 2.8 0" 0 "2.00 x"
# A goal for every result under a prefix, one line each.
check "each result under the prefix"       "BM_P/* - <= 2 ms p" "BM_P/a/iterations:3/manual_time 1 0;BM_P/b 3 0;BM_Q/c 9 0" 1 "p: a " "p: b" "MISSED"
check "the prefix with nothing under it"   "BM_P/* - <= 2 ms p" "BM_Q/c 1 0" 1 "MISSED (no result)"

# The noisy mode names what to measure again: a ratio's benchmark and its divisor on one
# line, to be measured again as pairs; nothing met.
printf 'BM_A\tBM_B\t<=\t2\tx\tr\nBM_C\t-\t<=\t1\tms\tc\n' >"$work/goals"
printf 'BM_A\t2.1\t0.1\nBM_B\t1\t0.01\nBM_C\t0.5\t0\n' >"$work/results"
again="$(awk -v mode=noisy -f "$verdict" "$work/results" "$work/goals" | sort | tr '\n' ' ')"
if [ "$again" != "BM_A${tab}BM_B " ]; then
    echo "FAILED: noisy mode listed '$again', wanted 'BM_A<tab>BM_B '"
    failed=1
fi
# Repeated measurements (processes, pairs): per name, in order of first appearance, the median
# (the two middle ones' mean for an even count) and the standard deviation.
stats="$(dirname "$verdict")/bench_stats.awk"
got="$(printf 'B\t3\tp\nA\t4\tq\nB\t1\tp\nA\t1\tq\nB\t2\tp\nA\t3\tq\nA\t2\tq\nC\t2\tr\n' | awk -f "$stats" | tr '\t\n' ' ;')"
want="B 2 1 p;A 2.5 1.29099445 q;C 2 0 r;"
if [ "$got" != "$want" ]; then
    echo "FAILED: repeated figures gave '$got', wanted '$want'"
    failed=1
fi
if [ -n "$(printf '' | awk -f "$stats")" ]; then
    echo "FAILED: no measurement printed a line"
    failed=1
fi
exit "$failed"
