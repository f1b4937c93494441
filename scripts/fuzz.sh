#!/usr/bin/env bash
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
# Targets: fuzz_parse, fuzz_commandset, fuzz_languagefile, fuzz_xmlsettings, fuzz_diagnostics, fuzz_lspreader.
# The corpus grows in build-fuzz/corpus/TARGET between runs; a crash, a hang, a
# memory blow-up or a broken property ends the run with a non-zero status and
# the reproducer printed (and kept in build-fuzz/artifacts/).
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]}
# The build names the programs quivex_fuzz_...; either name is taken here.
target=${target#quivex_}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))

# The build is quiet unless it fails; then its errors are what the run shows.
build_log=$(mktemp)
if ! bash scripts/build-fuzz.sh >"$build_log" 2>&1; then
  tail -n 40 "$build_log" >&2
  rm -f "$build_log"
  exit 2
fi
rm -f "$build_log"
binary=build-fuzz/fuzz/quivex_$target
[[ -x $binary ]] || { echo "no fuzz target $target" >&2; exit 2; }

# Seeds from the delivered data and the test fixtures, plus the inputs of
# faults found before (fuzz/seeds/), fresh on every run.
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
case $target in
  fuzz_parse)
    cp data/Examples/*.bat tests/data/roundtrip/*.bat fuzz/seeds/parse/* "$seeds"/
    options=(-dict=fuzz/batch.dict -max_len=4096) ;;
  fuzz_commandset)
    for set in tests/data/commands.xml data/Language/Network.xml; do
      for script in tests/data/roundtrip/*.bat; do
        cat "$set" "$script" >"$seeds/$(basename "$set" .xml)-$(basename "$script")"
      done
    done
    cp fuzz/seeds/commandset/* "$seeds"/
    options=(-dict=fuzz/batch.dict -max_len=32768) ;;
  fuzz_diagnostics)
    cp data/Examples/*.bat tests/data/roundtrip/*.bat fuzz/seeds/parse/* "$seeds"/
    options=(-dict=fuzz/batch.dict -max_len=4096) ;;
  fuzz_lspreader)
    cp fuzz/seeds/lspreader/* "$seeds"/
    options=(-max_len=4096) ;;
  fuzz_languagefile)
    cp data/Language/*.lng "$seeds"/
    options=(-max_len=8192) ;;
  fuzz_xmlsettings)
    cp fuzz/seeds/settings/* tests/data/commands.xml "$seeds"/
    options=(-max_len=16384) ;;
  *) options=() ;;
esac

corpus=build-fuzz/corpus/$target
artifacts=build-fuzz/artifacts/$target
mkdir -p "$corpus" "$artifacts"
before=$(ls "$artifacts" | wc -l)
status=0
"$binary" "$corpus" "$seeds" "${options[@]}" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=1536 -malloc_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" >"build-fuzz/$target.log" 2>&1 || status=$?
grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added' "build-fuzz/$target.log" || true
echo "$target: $(ls "$corpus" | wc -l) inputs in the corpus"
if [[ $status -ne 0 ]]; then
  echo "$target FAILED (status $status); the end of its log:" >&2
  tail -n 60 "build-fuzz/$target.log" >&2
  for f in $(ls -t "$artifacts" | head -n $(( $(ls "$artifacts" | wc -l) - before ))); do
    echo "--- reproducer $artifacts/$f ($(stat -c %s "$artifacts/$f") bytes; rerun: $binary $artifacts/$f)" >&2
    if [[ $(stat -c %s "$artifacts/$f") -le 2048 ]]; then
      echo "as base64:" >&2
      base64 "$artifacts/$f" >&2
    fi
  done
  exit 1
fi
