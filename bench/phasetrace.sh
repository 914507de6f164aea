#!/usr/bin/env bash
# The pool after every step of a default run on a data set, scored against
# its reference (bench/asmscore.py): where contiguity (N50, NGA50) is lost or
# a misassembly appears.
#   bench/phasetrace.sh DATASET_DIR [LIBS]     (LIBS as in bench/compare.sh)
# Environment: PHASES (the program, default build/bench/pipelinephases),
# WORK (scratch directory, default a new one under /tmp, kept), EXTRA (more
# options for the run).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
data=$(cd "${1:?usage: bench/phasetrace.sh DATASET_DIR [LIBS]}" && pwd)
libs=${2:-frag}
bin=${PHASES:-$here/build/bench/pipelinephases}
score=$here/bench/asmscore.py
[ -x "$bin" ] || { echo "no $bin: build it first (make build)" >&2; exit 1; }
"$here/scripts/apt-install.sh" minimap2
work=${WORK:-$(mktemp -d /tmp/lumoro-phases-XXXXXX)}
mkdir -p "$work"
ref=$(ls "$data"/ref.fa "$data"/*_ref.fa 2>/dev/null | head -1)
[ -n "$ref" ] || { echo "no reference (ref.fa) in $data" >&2; exit 1; }
IFS=, read -r -a names <<< "$libs"
l1=() l2=()
for n in "${names[@]}"; do
  ln -sf "$data/${n}_1.fq" "$work/${n}_1.fq"; ln -sf "$data/${n}_2.fq" "$work/${n}_2.fq"
  l1+=("${n}_1.fq"); l2+=("${n}_2.fq")
done
join() { local IFS=,; echo "$*"; }
(cd "$work" && "$bin" -k 40 -i1 "$(join "${l1[@]}")" -i2 "$(join "${l2[@]}")" ${EXTRA:-} \
   >"$work/console.txt" 2>"$work/steps.txt") || echo "run failed, see $work" >&2
cat "$work/steps.txt"
echo
printf '%-28s %8s %9s %9s %4s %8s %7s\n' file contigs N50 NGA50 mis err/100k GF%
for f in "$work"/trace-*.fa; do
  "$score" "$ref" "$f" | awk -v n="$(basename "$f")" '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } }
    END { printf "%-28s %8s %9s %9s %4s %8s %7s\n", n, v["contigs"], v["N50"], v["NGA50"], v["misassemblies"], v["err_per_100kb"], v["genome_frac"] }'
done
