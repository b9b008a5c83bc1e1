# The verdict of scripts/bench on each goal of bench/goals.tsv, from the measured results.
# Two files: the results (tab-separated: name, median ms, standard deviation ms over the
# repetitions; a ratio measured in pairs as "pair:B|O", the median ratio and its standard
# deviation), then the goals table. A ratio goal is judged on its pairs when they were
# measured, else on the ratio of the two medians. A goal's benchmark may end in "/*": every result under
# that prefix is held to it (the page table's pages, one result each).
#
# A goal is met when its median is; missed when the median is past it by more than the
# noise band (twice the spread of the repetitions, at least 2 % of the median); in between
# it is "noise": neither met nor missed on this measurement. mode=table prints the table and
# exits 1 when a goal is missed (or has no result); mode=noisy prints, one a line, the
# benchmarks behind goals within noise, for the caller to measure again (a ratio's two,
# tab-separated, on one line).

function toUnit(v, from, to,   f) {
    f["ns"] = 1e-6; f["us"] = 1e-3; f["ms"] = 1; f["s"] = 1000
    return v * f[from] / f[to]
}
function band(name,   r) {
    r = 2 * sd[name] / ms[name]
    return r < 0.02 ? 0.02 : r
}
# Sets value, shown, noise (the relative band) and verdict ("met", "noise", "missed") of
# goal i for the benchmark b (and its divisor o, "-" for none).
function judge(i, b, o,   upper, past) {
    if (o != "-" && ("pair:" b "|" o) in ms) {
        value = ms["pair:" b "|" o]; shown = sprintf("%.2f x", value)
        noise = band("pair:" b "|" o)
    } else if (o != "-") {
        value = ms[b] / ms[o]; shown = sprintf("%.2f x", value)
        noise = sqrt(band(b) ^ 2 + band(o) ^ 2)
    } else {
        value = toUnit(ms[b], "ms", unit[i]); shown = sprintf("%.3f %s", value, unit[i])
        noise = band(b)
    }
    upper = cmp[i] == "<="
    ratio = upper ? value / goal[i] : goal[i] / value
    if (ratio <= 1) verdict = "met"
    else if (upper ? value / (1 + noise) <= goal[i] : value * (1 + noise) >= goal[i]) verdict = "noise"
    else verdict = "missed"
}
function line(what, target, shown, ratio, mark) {
    if (mode == "table") printf "%-72s %12s %14s %7s%s\n", what, target, shown, ratio, mark
}
function check(i, b, o, what,   target) {
    target = cmp[i] " " goal[i] " " unit[i]
    if (!(b in ms) || (o != "-" && !(o in ms))) {
        line(what, target, "-", "-", "  MISSED (no result)")
        missed++
        return
    }
    judge(i, b, o)
    if (verdict == "met") line(what, target, shown, sprintf("%7.2f", ratio), "")
    else if (verdict == "noise") {
        line(what, target, shown, sprintf("%7.2f", ratio), sprintf("  WITHIN NOISE (+-%.0f %%)", noise * 100))
        noisy++
        # A ratio is measured again as pairs of its two sides.
        if (mode == "noisy") print (o != "-" ? b "\t" o : b)
    } else {
        line(what, target, shown, sprintf("%7.2f", ratio), "  MISSED")
        missed++
    }
}

BEGIN { FS = "\t"; if (mode == "") mode = "table" }
FNR == 1 { file++ }
file == 1 { ms[$1] = $2 + 0; sd[$1] = $3 + 0; next }
/^#/ || NF == 0 { next }
{ n++; bench[n] = $1; over[n] = $2; cmp[n] = $3; goal[n] = $4; unit[n] = $5; what[n] = $6 }
END {
    if (mode == "table") printf "%-72s %12s %14s %7s\n", "goal", "target", "measured", "ratio"
    missed = 0; noisy = 0; checked = 0
    for (i = 1; i <= n; i++) {
        if (bench[i] ~ /\/\*$/) {
            prefix = substr(bench[i], 1, length(bench[i]) - 1)
            # Sorted by name, so the table reads the same every run.
            m = 0
            for (name in ms) if (index(name, prefix) == 1) under[++m] = name
            for (a = 2; a <= m; a++) for (c = a; c > 1 && under[c - 1] > under[c]; c--) {
                t = under[c]; under[c] = under[c - 1]; under[c - 1] = t
            }
            if (m == 0) { check(i, bench[i], over[i], what[i]); checked++; continue }
            for (a = 1; a <= m; a++) {
                label = substr(under[a], length(prefix) + 1)
                gsub(/\/(iterations:[0-9]+|manual_time)/, "", label)
                check(i, under[a], over[i], what[i] ": " label)
                checked++
            }
            continue
        }
        check(i, bench[i], over[i], what[i])
        checked++
    }
    if (mode == "table")
        printf "\n%d goal(s), %d missed, %d within noise (medians of real time)\n", checked, missed, noisy
    exit mode == "table" && missed > 0
}
