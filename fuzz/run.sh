#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR SECONDS: replays each target's corpus, then fuzzes it for SECONDS.
# Targets are the build's bin/fuzz_* programs; corpora live in fuzz/corpus/<target>/.
# The test run fuzzes from a fixed seed (FUZZ_SEED, default 1) so that it explores the same
# inputs each time; a longer search with a random seed: FUZZ_SEED=0 FUZZ_SECONDS=600 ./dev test.
# A crash leaves its input in fuzz/crashes/<target>/ to be turned into a corpus entry.
set -euo pipefail
build=$1
seconds=${2:-5}
seed=${FUZZ_SEED:-1}
here=$(cd "$(dirname "$0")" && pwd)
status=0 passed=0 failed=0
for target in "$build"/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$here/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "fuzz: $name (${seconds}s)"
  crashes="$here/crashes/$name"
  mkdir -p "$crashes"
  if ! "$target" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 -artifact_prefix="$crashes/" "$work" >"$work.log" 2>&1; then
    echo "fuzz: $name FAILED (input kept in $crashes)"; tail -n 40 "$work.log"; status=1
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
  rmdir "$crashes" "$here/crashes" 2>/dev/null || true
  rm -rf "$work" "$work.log"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
