# The figures scripts/bench keeps of repeated measurements: lines of a name, one measured value
# and a tag (tab-separated) in; for each name, in order of first appearance, one line out:
# the name, the median of its values, their standard deviation and its tag.
BEGIN { FS = "\t" }
NF >= 2 {
    if (!($1 in count)) { order[++names] = $1; tag[$1] = $3 }
    v[$1, ++count[$1]] = $2 + 0
    sum[$1] += $2
}
END {
    for (k = 1; k <= names; k++) {
        name = order[k]; n = count[name]
        for (i = 1; i <= n; i++) r[i] = v[name, i]
        for (a = 2; a <= n; a++) for (c = a; c > 1 && r[c - 1] > r[c]; c--) { t = r[c]; r[c] = r[c - 1]; r[c - 1] = t }
        med = n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
        ss = 0
        for (i = 1; i <= n; i++) ss += (r[i] - sum[name] / n) ^ 2
        printf "%s\t%.9g\t%.9g\t%s\n", name, med, (n > 1 ? sqrt(ss / (n - 1)) : 0), tag[name]
    }
}
