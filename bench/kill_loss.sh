#!/usr/bin/env bash
# usage: bench/kill_loss.sh BUILD [KILLS]
# The coins a kill -9 takes back. The built-in player plays headless on one data folder; each round the game
# is killed at a random moment (0.3 to 4 s of wall time, minutes of play), and the coins it had then (its
# last "currency Coins" trace line: every change of a currency is traced with --verbose) are compared with
# the coins its store kept. Prints each round's loss, then the median and the maximum.
set -euo pipefail
build=${1:?usage: bench/kill_loss.sh BUILD [KILLS]}
kills=${2:-50}
game="$build/vellmora"
tool="$build/vellmora-save"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
losses=()
for ((round = 1; round <= kills; round++)); do
  before=$("$tool" prefs --data-dir "$work/data" 2>/dev/null | python3 -c \
    'import json,sys; print(json.load(sys.stdin).get("Currency.Coins", {}).get("value", 0))' 2>/dev/null || echo 0)
  "$game" --headless --autoplay --verbose --seconds 100000 --seed "$round" --data-dir "$work/data" \
    2>"$work/err" >/dev/null &
  pid=$!
  sleep "$(python3 -c "import random; print(round(random.uniform(0.3, 4.0), 2))")"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  had=$(grep -a -o 'currency Coins: -\?[0-9]*' "$work/err" | tail -1 | grep -o -- '-\?[0-9]*$' || echo "$before")
  kept=$("$tool" prefs --data-dir "$work/data" | python3 -c \
    'import json,sys; print(json.load(sys.stdin).get("Currency.Coins", {}).get("value", 0))')
  loss=$((had - kept))
  losses+=("$loss")
  echo "round $round: had $had, kept $kept, lost $loss"
done
printf '%s\n' "${losses[@]}" | python3 -c '
import statistics, sys
values = [int(line) for line in sys.stdin]
print(f"kills {len(values)}: coins lost median {statistics.median(values)}, max {max(values)}")'
