#!/usr/bin/env bash
# Side-by-side comparison of lumoro with Minia, MEGAHIT and Velvet (Debian
# packages, installed when missing) on one read set, one core each.
#   bench/compare.sh DATASET_DIR [LIBS]
# DATASET_DIR holds LIB_1.fq / LIB_2.fq per library and ref.fa (or *_ref.fa),
# as bench/make-datasets.sh makes them; LIBS is a comma list of library
# names, default "frag" (for example "frag,jump" assembles two libraries,
# "noisy" the noisy set).
# Environment: LUMORO (the binary, default build/lumoro), TOOLS (default
# "lumoro minia megahit velvet"), WORK (scratch directory, default a new one
# under /tmp, kept), CORE (the core the tools run on, default 0).
# Prints one table: wall time, peak memory, and the bench/asmscore.py figures
# (NGA50, misassemblies, errors per 100 kb, genome fraction) of each tool's
# contigs and scaffolds. Velvet writes scaffolds only; its contigs are those
# scaffolds cut at their runs of N.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
data=$(cd "${1:?usage: bench/compare.sh DATASET_DIR [LIBS]}" && pwd)
libs=${2:-frag}
lumoro=${LUMORO:-$here/build/lumoro}
tools=${TOOLS:-lumoro minia megahit velvet}
score=$here/bench/asmscore.py
work=${WORK:-$(mktemp -d /tmp/lumoro-compare-XXXXXX)}
mkdir -p "$work"
ref=$(ls "$data"/ref.fa "$data"/*_ref.fa 2>/dev/null | head -1)
[ -n "$ref" ] || { echo "no reference (ref.fa) in $data" >&2; exit 1; }

declare -A ctg scf
IFS=, read -r -a names <<< "$libs"
ones=() twos=()
for n in "${names[@]}"; do
  ones+=("$data/${n}_1.fq"); twos+=("$data/${n}_2.fq")
  [ -f "${ones[-1]}" ] && [ -f "${twos[-1]}" ] || { echo "library $n: ${n}_1.fq or ${n}_2.fq missing in $data" >&2; exit 1; }
done
join() { local IFS=,; echo "$*"; }

packages=(minimap2 time)
for tool in $tools; do
  case $tool in minia|megahit|velvet) packages+=("$tool") ;; esac
done
"$here/scripts/apt-install.sh" "${packages[@]}"
case " $tools " in
  *" lumoro "*) [ -x "$lumoro" ] || { echo "no $lumoro: build it first (make build)" >&2; exit 1; } ;;
esac

# One core each: the tools' own thread settings, and a single CPU when
# taskset is there.
pin=()
command -v taskset >/dev/null 2>&1 && pin=(taskset -c "${CORE:-0}")
export OMP_NUM_THREADS=1

# Runs a command with its wall time and peak memory in $work/NAME.time.
timed() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/$name.time" "${pin[@]}" "$@" >"$work/$name.log" 2>&1 ||
    echo "$name failed (see $work/$name.log)" >&2
}

# Scaffolds cut at runs of N into contigs.
splitn() {
  awk '{ sub(/\r$/, "") } /^>/ { name = substr($1, 2); next } { seq[name] = seq[name] $0 }
       END { for (s in seq) { n = split(seq[s], part, /N+/); for (i = 1; i <= n; i++)
             if (length(part[i])) print ">" s "_" i "\n" part[i] } }' "$1" > "$2"
}

for tool in $tools; do
  dir=$work/$tool
  rm -rf "$dir"; mkdir -p "$dir"
  case $tool in
    lumoro)
      # The reads are linked into the run directory so that the exchange
      # files go there and every comparison starts from scratch.
      l1=() l2=()
      for i in "${!names[@]}"; do
        ln -s "${ones[$i]}" "$dir/${names[$i]}_1.fq"; ln -s "${twos[$i]}" "$dir/${names[$i]}_2.fq"
        l1+=("${names[$i]}_1.fq"); l2+=("${names[$i]}_2.fq")
      done
      (cd "$dir" && timed lumoro "$lumoro" -k 40 -i1 "$(join "${l1[@]}")" -i2 "$(join "${l2[@]}")")
      ctg[lumoro]=$dir/out_contig.fasta; scf[lumoro]=$dir/out_scaffold.fasta ;;
    minia)
      printf '%s\n' "${ones[@]}" "${twos[@]}" > "$dir/reads.txt"
      (cd "$dir" && timed minia minia -in reads.txt -kmer-size 41 -nb-cores 1 -out minia)
      ctg[minia]=$dir/minia.contigs.fa; scf[minia]= ;;
    megahit)
      timed megahit megahit -1 "$(join "${ones[@]}")" -2 "$(join "${twos[@]}")" -t 1 -o "$dir/out"
      ctg[megahit]=$dir/out/final.contigs.fa; scf[megahit]= ;;
    velvet)
      args=()
      for i in "${!names[@]}"; do
        k=$([ "$i" = 0 ] && echo "" || echo $((i + 1)))
        args+=("-shortPaired$k" -fastq -separate "${ones[$i]}" "${twos[$i]}")
      done
      gargs=(-exp_cov auto -cov_cutoff auto)
      for i in "${!names[@]}"; do
        [ "$i" = 0 ] && continue
        gargs+=("-shortMatePaired$((i + 1))" yes)
      done
      timed velveth velveth "$dir" 31 "${args[@]}"
      timed velvetg velvetg "$dir" "${gargs[@]}"
      # Both steps count: the times add up, the peak is the larger one.
      read -r t1 m1 < "$work/velveth.time"; read -r t2 m2 < "$work/velvetg.time"
      echo "$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.2f", a + b }') $((m1 > m2 ? m1 : m2))" > "$work/velvet.time"
      splitn "$dir/contigs.fa" "$dir/contigs-split.fa"
      ctg[velvet]=$dir/contigs-split.fa; scf[velvet]=$dir/contigs.fa ;;
    *) echo "unknown tool $tool" >&2; exit 1 ;;
  esac
done

# The figures of one file: NGA50 mis err/100kb GF%, or dashes.
figures() {
  [ -n "$1" ] && [ -s "$1" ] || { echo "- - - -"; return; }
  "$score" "$ref" "$1" | awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
    END { printf "%s %s %s %s\n", (f["NGA50"] == "" ? "-" : f["NGA50"]), (f["misassemblies"] == "" ? "-" : f["misassemblies"]),
                  (f["err_per_100kb"] == "" ? "-" : f["err_per_100kb"]), (f["genome_frac"] == "" ? "-" : f["genome_frac"]) }'
}

echo "data set: $data, libraries: $libs, work: $work"
printf '%-8s %8s %8s | %9s %4s %8s %7s | %9s %4s %8s %7s\n' tool wall_s peak_MB \
  ctg_NGA50 mis err/100k GF% scf_NGA50 mis err/100k GF%
for tool in $tools; do
  if [ -f "$work/$tool.time" ]; then read -r t m < "$work/$tool.time"; else t=- m=; fi
  mb=$([ -n "$m" ] && echo $((m / 1024)) || echo -)
  printf '%-8s %8s %8s | %9s %4s %8s %7s | %9s %4s %8s %7s\n' "$tool" "$t" "$mb" \
    $(figures "${ctg[$tool]}") $(figures "${scf[$tool]:-}")
done
