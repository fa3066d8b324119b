# The bench's figures: medians, spreads, ratios, and the verdict on a goal
# from the rounds' ratios. Sourced by scripts/bench; tests/bench/figures.sh
# checks them on known values.

# median VALUE...
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# spread VALUE...: "min/median/max (spread P %)", the spread being (max - min) / median
spread() {
    [ $# -gt 0 ] || { echo "-"; return; }
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        p = 0
        if (m > 0) p = 100 * (v[NR] - v[1]) / m
        printf "%s / %s / %s (%.0f %%)\n", v[1], m, v[NR], p }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "n/a"; else printf "%.2f\n", a / b }'; }
# verdict VALUE LIMIT: "met" when VALUE <= LIMIT (ratios are judged unrounded)
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { if (v == "" || v == "n/a") print "?"; else if (v + 0 <= l + 0) print "met"; else print "MISSED" }'; }

# per_round OURS-ARRAY THEIRS-ARRAY: each round's ours / theirs, for the
# rounds that have both.
per_round() {
    local -n ours_by=$1 theirs_by=$2
    local run
    for run in "${!ours_by[@]}"; do
        [ -n "${theirs_by[$run]:-}" ] || continue
        awk -v o="${ours_by[$run]}" -v t="${theirs_by[$run]}" 'BEGIN { if (t + 0 > 0) printf "%.6f\n", o / t }'
    done
}
# interval VALUE...: "MEDIAN LOW HIGH", LOW and HIGH the k-th smallest and
# k-th largest values, k the largest with P(X < k) <= 2.5 % for X binomial
# (n, 1/2): the median lies between them with at least 95 % confidence,
# whatever the noise's shape. "-" for LOW and HIGH below 6 values.
interval() {
    [ $# -gt 0 ] || { echo "- - -"; return; }
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        n = NR
        m = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        k = 0; below = 0; p = 0.5 ^ n # p: P(X = k)
        while (below + p <= 0.025) { below += p; p = p * (n - k) / (k + 1); k++ }
        if (k == 0) printf "%.4f - -\n", m
        else printf "%.4f %.4f %.4f\n", m, v[k], v[n - k + 1] }'
}
# judge NAME LIMIT MEDIAN LOW HIGH: the verdict, or why there is none
judge() {
    local name=$1 limit=$2 m=$3 lo=$4 hi=$5
    if [ "$m" = - ]; then
        echo "?"
    elif [ "$lo" = - ]; then
        echo "UNSTABLE, no verdict: too few rounds (6 at least)"
    elif awk -v h="$hi" -v l="$limit" 'BEGIN { exit !(h + 0 <= l + 0) }'; then
        echo "$name <= $limit: met"
    elif awk -v lo="$lo" -v l="$limit" 'BEGIN { exit !(lo + 0 > l + 0) }'; then
        echo "$name <= $limit: MISSED"
    else
        echo "UNSTABLE, no verdict: the range $lo - $hi holds $limit (more rounds, or a quieter machine)"
    fi
}
