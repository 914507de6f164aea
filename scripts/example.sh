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
# N50 of a result file (its lines end with CR LF).
n50() {
  awk '{ sub(/\r$/, "") }
       /^>/ { if (len) print len; len = 0; next }
       { len += length($0) }
       END { if (len) print len }' "$1" |
    sort -rn | awk '{ l[NR] = $1; t += $1 }
                    END { h = 0; for (i = 1; i <= NR; i++) { h += l[i]; if (2 * h >= t) { print l[i]; exit } } print 0 }'
}
echo
for f in out_contig.fasta out_scaffold.fasta; do
  echo "$run/$f: N50 $(n50 "$f")"
done
