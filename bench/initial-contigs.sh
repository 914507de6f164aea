#!/usr/bin/env bash
# Initial contigs of dozerur against plain compacted de Bruijn unitigs (bcalm)
# on one read library of a benchmark data set.
#   bench/initial-contigs.sh DATASET_DIR [LIB]
# DATASET_DIR holds LIB_1.fq, LIB_2.fq and ref.fa (LIB defaults to frag).
# Environment: BUILD (build directory, default build), WORK (scratch
# directory), K and P (default 40 and 1).
# Prints, for both builders, wall time, peak memory and the figures of
# bench/asmscore.py.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
dataset=${1:?usage: initial-contigs.sh DATASET_DIR [LIB]}
dataset=$(cd "$dataset" && pwd)
lib=${2:-frag}
build=$(cd "${BUILD:-$root/build}" && pwd)
k=${K:-40}
p=${P:-1}
sp=0.3
ie=0.013333333333333345
name=$(basename "$dataset")-$lib
work=${WORK:-/tmp/initial-contigs-$name}
score=$here/asmscore.py
ref=$dataset/ref.fa
run=$build/bench/dozerur-run

for f in "$dataset/${lib}_1.fq" "$dataset/${lib}_2.fq" "$ref"; do
  [ -f "$f" ] || { echo "missing $f" >&2; exit 1; }
done
[ -x "$run" ] || { echo "missing $run (cmake --build $build --target dozerur-run)" >&2; exit 1; }
"$root/scripts/apt-install.sh" minimap2 bcalm time

mkdir -p "$work"
cd "$work"
reads=$work/systemfilec1

# File 1 as the FASTQ pair reader leaves it: records taken by position, reading
# ends at a header shorter than two letters, line ends removed, letters
# upper-cased, a pair dropped when either mate holds a letter other than
# A, C, G, T or is not longer than k_mer; mates adjacent.
paste <(paste - - - - < "$dataset/${lib}_1.fq") <(paste - - - - < "$dataset/${lib}_2.fq") |
  awk -F'\t' -v k="$k" '
    { for (i = 1; i <= NF; i++) sub(/\r$/, "", $i) }
    # Reading ends here; the rest is consumed so that paste is not cut off.
    stop || length($1) < 2 || length($5) < 2 { stop = 1; next }
    {
      a = toupper($2); b = toupper($6)
      if (a ~ /^[ACGT]+$/ && b ~ /^[ACGT]+$/ && length(a) > k && length(b) > k) print a "\n" b
    }' > "$reads"
nreads=$(wc -l < "$reads")
echo "$name: $nreads reads in file 1, k $k, p $p"

peak() { awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$1"; }
wall() {
  awk -F': ' '/Elapsed \(wall clock\)/ {
    n = split($2, t, ":"); s = 0
    for (i = 1; i <= n; i++) s = s * 60 + t[i]
    printf "%.2f", s }' "$1"
}

rm -f systemfilec2 systemfilec3 systemfilec4 systemfilec5
/usr/bin/time -v -o dozerur.time "$run" "$k" "$p" None "$sp" "$ie" \
  "$reads" systemfilec2 systemfilec3 systemfilec4 systemfilec5 | tee dozerur.out
awk '{ print ">contig" NR; print }' systemfilec2 > dozerur.fa
dz=$("$score" "$ref" dozerur.fa --label dozerur)

awk '{ print ">r" NR; print }' "$reads" > reads.fa
rm -f bcalm.unitigs.fa
/usr/bin/time -v -o bcalm.time bcalm -in reads.fa -kmer-size $((k + 1)) -abundance-min 3 \
  -nb-cores 1 -out bcalm -out-tmp "$work" > bcalm.log 2>&1
bc=$("$score" "$ref" bcalm.unitigs.fa --label bcalm)

echo "dozerur  wall_s=$(wall dozerur.time) peak_rss_mb=$(peak dozerur.time)  $dz"
echo "bcalm    wall_s=$(wall bcalm.time) peak_rss_mb=$(peak bcalm.time)  $bc"
