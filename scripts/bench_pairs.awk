# The figure of a ratio goal measured in pairs (scripts/bench): one ratio a line in, one line
# out: `name` (set by the caller), the median of the ratios and their standard deviation
# (tab-separated); nothing when no ratio came in.
{ r[++n] = $1 + 0; sum += $1 }
END {
    if (n == 0) exit
    for (a = 2; a <= n; a++) for (c = a; c > 1 && r[c - 1] > r[c]; c--) { t = r[c]; r[c] = r[c - 1]; r[c - 1] = t }
    med = n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
    for (i = 1; i <= n; i++) ss += (r[i] - sum / n) ^ 2
    printf "%s\t%.9g\t%.9g\tpairs\n", name, med, (n > 1 ? sqrt(ss / (n - 1)) : 0)
}
