#!/usr/bin/env python3
"""Where a scaffold set departs from its reference, and why asmeval scores it so.

usage: bench/scaffoldcheck.py REF.fa SCAFFOLDS.fa [--min 500]

Three reports, each from minimap2 (asm5, as asmeval maps):
  joins   every break between consecutive alignment blocks of one scaffold
          that asmeval counts as a misassembly, with the query overlap of the
          two blocks (a positive overlap is a repeat copy that both sides of
          the join claim); asmeval also counts an indel of 1 kb or more inside
          one alignment, which is not listed here;
  gaps    every run of N: its length against the reference distance between
          the pieces on its two sides (unaligned piece ends extrapolated),
          and the summary of length - distance;
  errors  asmeval's errors per 100 kb split into N letters that lie inside an
          alignment (minimap2 counts each as a mismatch) and the rest.
An N run of a few hundred letters or more ends an alignment however well it
is sized, so it also ends an NGA50 block.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile


def read_fasta(path):
    seqs, name, buf = {}, None, []
    with open(path) as f:
        for line in f:
            line = line.rstrip('\r\n')
            if line.startswith('>'):
                if name is not None:
                    seqs[name] = ''.join(buf)
                name, buf = (line[1:].split() or [''])[0], []
            else:
                buf.append(line)
    if name is not None:
        seqs[name] = ''.join(buf)
    return seqs


def minimap(ref, path, cigar):
    args = ['minimap2', '-x', 'asm5', '--secondary=no', '-t', '1'] + (['-c'] if cigar else [])
    out = subprocess.run(args + [ref, path], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        p = line.split('\t')
        tags = dict((t[:2], t[5:]) for t in p[12:])
        yield p, tags


def joins(ref, path):
    blocks = collections.defaultdict(list)
    for p, tags in minimap(ref, path, True):
        if tags.get('tp') != 'P' or int(p[3]) - int(p[2]) < 200:
            continue
        blocks[p[0]].append((int(p[2]), int(p[3]), p[4], p[5], int(p[7]), int(p[8])))
    print('joins: scaffold  block-end  next-block-start  overlap  ref-end  next-ref-start')
    for q in sorted(blocks):
        al = sorted(blocks[q])
        for x, y in zip(al, al[1:]):
            bad = x[3] != y[3] or x[2] != y[2]
            if not bad:
                qgap = y[0] - x[1]
                rgap = (y[4] - x[5]) if x[2] == '+' else (x[4] - y[5])
                bad = abs(rgap - qgap) > 1000
            if bad:
                xe = x[5] if x[2] == '+' else x[4]
                ys = y[4] if y[2] == '+' else y[5]
                print(f'  {q} {x[1]} {y[0]} {x[1] - y[0]} {x[3]}:{xe}{x[2]} {y[3]}:{ys}{y[2]}')


def gaps(ref, seqs):
    runs = {q: [(m.start(), m.end()) for m in re.finditer('N+', s)] for q, s in seqs.items()}
    with tempfile.NamedTemporaryFile('w', suffix='.fa', delete=False) as f:
        pieces = f.name
        for q, s in seqs.items():
            starts = [0] + [e for _, e in runs[q]]
            ends = [b for b, _ in runs[q]] + [len(s)]
            for j, (a, b) in enumerate(zip(starts, ends)):
                f.write(f'>{q}#{j}\n{s[a:b]}\n')
    best = {}
    try:
        found = list(minimap(ref, pieces, False))
    finally:
        os.unlink(pieces)
    for p, _ in found:
        qs, qe = int(p[2]), int(p[3])
        if p[0] not in best or qe - qs > best[p[0]][1] - best[p[0]][0]:
            best[p[0]] = (qs, qe, p[4], p[5], int(p[7]), int(p[8]), int(p[1]))
    diffs = []
    print('gaps: scaffold  run  N-letters  reference-distance')
    for q in seqs:
        for j, (a, b) in enumerate(runs[q]):
            left, right = best.get(f'{q}#{j}'), best.get(f'{q}#{j + 1}')
            if left is None or right is None:
                continue
            qs1, qe1, s1, t1, ts1, te1, l1 = left
            qs2, qe2, s2, t2, ts2, te2, l2 = right
            if s1 != s2 or t1 != t2:
                print(f'  {q} {j} {b - a} across-strands')
                continue
            if s1 == '+':
                dist = (ts2 - qs2) - (te1 + (l1 - qe1))
            else:
                dist = (ts1 - (l1 - qe1)) - (te2 + qs2)
            print(f'  {q} {j} {b - a} {dist}')
            if abs(b - a - dist) < 1000:
                diffs.append(b - a - dist)
    if diffs:
        diffs.sort()
        n = len(diffs)
        print(f'  length - distance over {n} runs: median {diffs[n // 2]}, quartiles '
              f'{diffs[n // 4]} / {diffs[(3 * n) // 4]}, too short {sum(1 for d in diffs if d < 0)}')


def errors(ref, path, seqs):
    letters = nletters = aligned = 0
    for p, tags in minimap(ref, path, True):
        qs, qe = int(p[2]), int(p[3])
        if tags.get('tp') != 'P' or qe - qs < 200:
            continue
        indels = [int(n) for n, op in re.findall(r'(\d+)([MID])', tags.get('cg', '')) if op in 'ID']
        letters += int(tags.get('NM', 0)) - sum(indels) + sum(1 for n in indels if n < 50)
        nletters += seqs.get(p[0], '')[qs:qe].count('N')
        aligned += int(p[10])
    if aligned:
        print(f'errors: {1e5 * letters / aligned:.2f} per 100 kb, of which N letters inside '
              f'alignments {1e5 * nletters / aligned:.2f}')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('ref')
    ap.add_argument('scaffolds')
    ap.add_argument('--min', type=int, default=500)
    a = ap.parse_args()
    seqs = {k: v for k, v in read_fasta(a.scaffolds).items() if len(v) >= a.min}
    with tempfile.NamedTemporaryFile('w', suffix='.fa', delete=False) as f:
        kept = f.name
        for q, v in seqs.items():
            f.write(f'>{q}\n{v}\n')
    try:
        joins(a.ref, kept)
        gaps(a.ref, seqs)
        errors(a.ref, kept, seqs)
    finally:
        os.unlink(kept)


if __name__ == '__main__':
    sys.exit(main())
