#!/usr/bin/env bash
# Times `corvina paint` as whole processes: a 2-megapixel and a 12-megapixel shared
# photo painted to the default coverage with the default style (wall time, processor
# time, peak memory, and the command's own account of where the time went), then ten
# 2-megapixel photos one at a time and two at a time.
# Usage: bench/paint_command.sh [BUILD_DIR] [SHARED_PHOTOS_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
photos="${2:-$root/../shared/photos}"
corvina="$build/tools/corvina/corvina"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export CORVINA_DATA_DIR="$work/data"

"$corvina" styles >/dev/null  # places the database first, so no run pays for that

for photo in mountain_meadow_1733x1153.jpg mountain_sunset_4272x2848.jpg; do
    echo "== $photo"
    /usr/bin/time -f "wall %e s, user %U s, system %S s, peak memory %M KiB" \
        "$corvina" paint "$photos/$photo" -o "$work/painting.png" --seed 1 --quiet --verbose >/dev/null
done

mkdir -p "$work/ten"
for i in $(seq 1 10); do cp "$photos/mountain_meadow_1733x1153.jpg" "$work/ten/meadow$i.jpg"; done
for jobs in 1 2; do
    start=$(date +%s%N)
    "$corvina" paint "$work"/ten/*.jpg -o "$work/out$jobs" --jobs "$jobs" --seed 1 --quiet
    end=$(date +%s%N)
    echo "ten 2 MP photos, --jobs $jobs: $(( (end - start) / 1000000 )) ms"
done
