#!/usr/bin/env bash
# Makes the benchmark read sets from a public bacterial genome, with fixed
# simulator seeds: every machine gets the same reads, byte for byte.
#   bench/make-datasets.sh [--large] [OUTDIR]        (OUTDIR default: datasets)
# Everything comes from Debian packages, installed when missing:
#   kleborate-examples             the reference: the chromosome of Klebsiella
#                                  pneumoniae NTUH-K2044 (GenBank AP006725.1,
#                                  5,248,520 letters), its plasmid left out
#   art-nextgen-simulation-tools   art_illumina: Illumina reads with the
#                                  HiSeq 2500 error profile
#   dwgsim                         reads with uniform 2% base errors
# Sets, each a folder with ref.fa and LIB_1.fq / LIB_2.fq per library:
#   kleb500k/  the chromosome's first 500,000 letters
#              frag   2x150, 40x, insert 400 +- 40          (art, seed 2024)
#              jump   2x100, 10x, mate pairs 3000 +- 300    (art, seed 2025)
#              noisy  2x150, 40x, insert 400 +- 40, 2% base errors (dwgsim, seed 2026)
#   lambda/    the bundled example (examples/lambda), library lambda
#   kleb5m/    the whole chromosome, with --large only
#              frag   2x150, 50x, insert 400 +- 40          (art, seed 3024)
#              jump   2x100, 10x, mate pairs 3000 +- 300    (art, seed 3025)
# A set whose files are all there already is left as it is.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
large=0
if [ "${1:-}" = --large ]; then large=1; shift; fi
out=${1:-datasets}
mkdir -p "$out"
out=$(cd "$out" && pwd)
"$root/scripts/apt-install.sh" kleborate-examples art-nextgen-simulation-tools dwgsim

genome=/usr/share/doc/kleborate/examples/data/NTUH-K2044.fna.xz
[ -f "$genome" ] || { echo "make-datasets: $genome missing (package kleborate-examples)" >&2; exit 1; }

# The letters of the first record (the chromosome), on one line.
chromosome() { xzcat "$genome" | awk '/^>/ { if (seen) exit; seen = 1; next } { printf "%s", $0 }'; }

# reference DIR NAME LETTERS: DIR/ref.fa, the first LETTERS letters (0: all),
# 80 to a line.
reference() {
  mkdir -p "$1"
  { echo ">$2"; chromosome | { if [ "$3" = 0 ]; then cat; else head -c "$3"; fi; } | fold -w 80; echo; } |
    grep -v '^$' > "$1/ref.fa.part"
  mv "$1/ref.fa.part" "$1/ref.fa"
}

# art DIR LIB SEED ART-OPTIONS...: one library of paired reads from DIR/ref.fa.
art() {
  local dir=$1 lib=$2 seed=$3; shift 3
  [ -s "$dir/${lib}_1.fq" ] && [ -s "$dir/${lib}_2.fq" ] && return
  # Written under other names first, so that a cut run leaves no set that
  # looks whole.
  (cd "$dir" && art_illumina -ss HS25 -i ref.fa -p "$@" -o "${lib}.tmp_" -na -rs "$seed" >/dev/null &&
     mv "${lib}.tmp_1.fq" "${lib}_1.fq" && mv "${lib}.tmp_2.fq" "${lib}_2.fq")
}

# noisy DIR PAIRS SEED: pairs of 2x150 with 2% substitution errors on each
# read, no mutations of the genome and no random reads.
noisy() {
  local dir=$1 pairs=$2 seed=$3
  [ -s "$dir/noisy_1.fq" ] && [ -s "$dir/noisy_2.fq" ] && return
  (cd "$dir" && dwgsim -e 0.02 -E 0.02 -d 400 -s 40 -N "$pairs" -1 150 -2 150 \
     -r 0 -R 0 -X 0 -y 0 -z "$seed" ref.fa noisy.tmp >/dev/null 2>&1)
  for m in 2 1; do
    local f=$dir/noisy.tmp.bwa.read$m.fastq
    if [ -f "$f.gz" ]; then gunzip -c "$f.gz" > "$dir/noisy.tmp_$m.fq"; else mv "$f" "$dir/noisy.tmp_$m.fq"; fi
    mv "$dir/noisy.tmp_$m.fq" "$dir/noisy_$m.fq"
  done
  rm -f "$dir"/noisy.tmp.*
}

echo "kleb500k" >&2
[ -s "$out/kleb500k/ref.fa" ] || reference "$out/kleb500k" kleb500k 500000
art "$out/kleb500k" frag 2024 -l 150 -f 40 -m 400 -s 40
art "$out/kleb500k" jump 2025 -mp -l 100 -f 10 -m 3000 -s 300
# 40x of 500 kb in pairs of 2x150 letters.
noisy "$out/kleb500k" 66667 2026

echo "lambda" >&2
mkdir -p "$out/lambda"
for f in lambda_1.fq lambda_2.fq; do cp "$root/examples/lambda/$f" "$out/lambda/$f"; done
cp "$root/examples/lambda/lambda_ref.fa" "$out/lambda/ref.fa"

if [ $large = 1 ]; then
  echo "kleb5m" >&2
  [ -s "$out/kleb5m/ref.fa" ] || reference "$out/kleb5m" kleb5m 0
  art "$out/kleb5m" frag 3024 -l 150 -f 50 -m 400 -s 40
  art "$out/kleb5m" jump 3025 -mp -l 100 -f 10 -m 3000 -s 300
fi
echo "data sets in $out"
