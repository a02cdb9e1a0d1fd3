#!/usr/bin/env bash
# Writes the regression records of the shipped scenarios (tests/regression/*.state) afresh:
# each scenario at two seeds, the computer commanding both sides, played to the game's end,
# with a line for each ship and division every 120 minutes and the whole state at the end.
# Run it when a change of the rules or the data changes battles on purpose, and say why in the
# commit that carries the new files; `git diff` then shows which ships went another way.
#   scripts/regenerate-regression.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli="$build/tarnwake-cli"
[ -x "$cli" ] || { echo "Build $cli first (make build)." >&2; exit 1; }
out=tests/regression
mkdir -p "$out"
# A fresh user folder for every game, as the test has: what one game leaves there (preferences,
# logs) must not steer the next.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -f "$out"/*.state "$out"/*.digest
for file in data/Scenarios/*.nsc; do
    name=$(basename "$file" .nsc)
    for seed in 1 2; do
        target="$out/$name seed $seed.state"
        user="$scratch/$name-$seed"
        mkdir -p "$user"
        {
            echo "# The regression record of a shipped scenario, written by scripts/regenerate-regression.sh."
            echo "scenario: Scenarios/$name.nsc"
            echo "seed: $seed"
            "$cli" --game-dir data --user-dir "$user" --seed "$seed" \
                regression "Scenarios/$name.nsc" 2>/dev/null
        } >"$target"
        echo "wrote $target"
    done
done
