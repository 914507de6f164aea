#!/usr/bin/env bash
# The alternative pipelines beside the default one on the same reads, each run
# whole through the test-only twin of the executable (build/lumoro-pipeline):
# wall time, peak memory and contig N50 per pipeline, and the ratio of time
# and memory to the default pipeline's.
#   bench/pipelines.sh [READS.fq]
# READS.fq is one read file, read as a single-end library by every pipeline
# (default: examples/lambda/lambda_1.fq of this repository). The small-RNA
# pipeline gets a weighted FASTA file made from the same reads: the first
# RNA_LEN letters of each read, equal pieces counted together.
# Environment: BUILD (build directory, default build), WORK (scratch
# directory), K (k-mer length of the assembly pipelines, default 40),
# RNA_K, RNA_LEN, RNA_MIN (the small-RNA pipeline's k-mer length, piece
# length and count threshold; defaults 15, 22 and 1).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
reads=${1:-$root/examples/lambda/lambda_1.fq}
[ -f "$reads" ] || { echo "missing read file $reads" >&2; exit 1; }
reads=$(cd "$(dirname "$reads")" && pwd)/$(basename "$reads")
build=$(cd "${BUILD:-$root/build}" && pwd)
twin=$build/lumoro-pipeline
[ -x "$twin" ] || { echo "missing $twin (cmake --build $build --target lumoro-pipeline)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time" >&2; exit 1; }
k=${K:-40}
rnak=${RNA_K:-15}
rnalen=${RNA_LEN:-22}
rnamin=${RNA_MIN:-1}
work=${WORK:-$(mktemp -d /tmp/pipelines-bench-XXXXXX)}
mkdir -p "$work"

# The weighted small-RNA file: ">name count" and the piece, most frequent
# first (ties by letters, so the file is the same on every machine).
awk -v n="$rnalen" 'NR % 4 == 2 { s = toupper($0); sub(/\r$/, "", s)
                                  if (length(s) >= n && s ~ /^[ACGT]+$/) c[substr(s, 1, n)]++ }
                   END { for (s in c) print c[s], s }' "$reads" |
  sort -k1,1nr -k2,2 | awk '{ print ">r" NR " " $1; print $2 }' > "$work/rna.fa"

# Runs one pipeline in its own folder; prints "name seconds kilobytes n50".
run() {
  local name=$1 number=$2 input=$3 file=$4
  shift 4
  local dir=$work/$name
  rm -rf "$dir"
  mkdir -p "$dir"
  ln -s "$input" "$dir/$(basename "$input")"
  if ! (cd "$dir" && /usr/bin/time -f "%e %M" -o time.txt "$twin" --pipeline "$number" "$@" \
         -i1 "$(basename "$input")" > console.txt 2> errors.txt); then
    echo "$name failed; see $dir" >&2
    echo "$name - - -"
    return
  fi
  read -r secs kb < "$dir/time.txt"
  echo "$name $secs $kb $("$root/scripts/n50.sh" "$dir/$file")"
}

{
  run default 4 "$reads" out_contig.fasta -k "$k"
  run kmer 0 "$reads" out_contig.fasta -k "$k"
  run kmertrans 1 "$reads" out_contig.fasta -k "$k"
  run strand 5 "$reads" out_contig.fasta -k "$k"
  run smallrna 6 "$work/rna.fa" "out contig.fa" --i-number "$rnamin" -k "$rnak"
} > "$work/results.txt"

echo "reads: $reads (k $k; small RNA: $(grep -c '^>' "$work/rna.fa") pieces of $rnalen, k $rnak)"
awk 'NR == 1 { t = $2; m = $3 }
     { printf "%-10s %8s s %10s KB %8s n50", $1, $2, $3, $4
       if ($2 != "-" && t > 0 && m > 0) printf "   x%.2f time  x%.2f memory", $2 / t, $3 / m
       printf "\n" }' "$work/results.txt"
echo "runs in $work"
