#!/usr/bin/env bash
# Assembles the bundled lambda phage example in example-run/ (git-ignored):
# the reads are copied there first, so that the exchange files the run leaves
# beside them stay out of the tracked tree and a second run reuses them.
#   scripts/example.sh [BUILD_DIR]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$top/$build ;; esac
run=$top/example-run
mkdir -p "$run"
for f in lambda_1.fq lambda_2.fq lambda_ref.fa; do
  [ -f "$run/$f" ] || cp "$top/examples/lambda/$f" "$run/$f"
done
cd "$run"
"$build/lumoro" -k 40 -i1 lambda_1.fq -i2 lambda_2.fq
echo
for f in out_contig.fasta out_scaffold.fasta; do
  echo "$run/$f: N50 $("$top/scripts/n50.sh" "$f")"
done
