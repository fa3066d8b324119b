#!/usr/bin/env bash
# The bench's figures on known rounds: the range that holds the median of
# the rounds' ratios, and the verdicts drawn from it (met, missed, or none
# when the range holds the goal or there are too few rounds).
set -euo pipefail
: "${ZOVA_ROOT:?the project folder}"
# shellcheck source=../../bench/figures.sh
source "$ZOVA_ROOT/bench/figures.sh"
failed=0
check() { # check WHAT EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: expected '$2', got '$3'" >&2
        failed=1
    fi
}

# The range's ends by the sign test, in any order of the values: 15 values
# give the 4th and the 12th, 20 the 6th and the 15th, 6 the extremes (1/64
# on each side), and 5 none.
check "15 rounds" "8.0000 4.0000 12.0000" "$(interval $(seq 1 15 | shuf))"
check "20 rounds" "10.5000 6.0000 15.0000" "$(interval $(seq 1 20 | shuf))"
check "6 rounds" "3.5000 1.0000 6.0000" "$(interval 6 2 4 1 5 3)"
check "5 rounds" "3.0000 - -" "$(interval 5 4 3 2 1)"
check "no rounds" "- - -" "$(interval)"

# judge NAME LIMIT MEDIAN LOW HIGH
check "range within the goal" "ratio <= 1.10: met" "$(judge ratio 1.10 1.04 1.02 1.07)"
check "range ending on the goal" "ratio <= 1.10: met" "$(judge ratio 1.10 1.06 1.03 1.10)"
check "range past the goal" "ratio <= 1.10: MISSED" "$(judge ratio 1.10 1.15 1.11 1.18)"
check "range holding the goal" "UNSTABLE, no verdict: the range 1.05 - 1.13 holds 1.10 (more rounds, or a quieter machine)" \
    "$(judge ratio 1.10 1.08 1.05 1.13)"
check "too few rounds" "UNSTABLE, no verdict: too few rounds (6 at least)" "$(judge ratio 1.10 1.04 - -)"
check "nothing measured" "?" "$(judge ratio 1.10 - - -)"

# Each round's ratio, for the rounds that have both programs (a copy that
# showed no window leaves its round out).
declare -A ours=([1]=33 [2]=30 [3]=36 [5]=31) theirs=([1]=30 [2]=30 [3]=30 [4]=29)
check "rounds' ratios" "1.000000 1.100000 1.200000" "$(per_round ours theirs | sort -g | tr '\n' ' ' | sed 's/ $//')"

# A slow spell falls on both programs of a round: the rounds' ratios stay
# steady where the programs' own spreads are wide. Fifteen rounds with the
# machine's speed varying by half, ours 5 % slower, one round upset each way.
declare -A o=() t=()
for run in $(seq 1 15); do
    speed=$(awk -v r="$run" 'BEGIN { printf "%.3f", 1 + 0.5 * ((r * 7) % 11) / 10 }')
    t[$run]=$(awk -v s="$speed" 'BEGIN { printf "%.3f", 30 * s }')
    o[$run]=$(awk -v s="$speed" 'BEGIN { printf "%.3f", 31.5 * s }')
done
o[4]=$(awk -v v="${t[4]}" 'BEGIN { print v * 0.9 }') o[9]=$(awk -v v="${t[9]}" 'BEGIN { print v * 1.4 }')
read -r m lo hi < <(interval $(per_round o t))
check "steady rounds on an unsteady machine" "ratio <= 1.10: met" "$(judge ratio 1.10 "$m" "$lo" "$hi")"
check "its median" "1.0500" "$m"

[ "$failed" = 0 ] && echo "figures: all checks passed"
exit "$failed"
