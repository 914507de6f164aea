#!/usr/bin/env python3
"""Where a scaffold set departs from its reference, and why bench/asmscore.py scores it so.

usage: bench/scaffoldcheck.py REF.fa SCAFFOLDS.fa [--min 500]

Scaffolds are named seq1, seq2, ... by their position in the file, as
asmscore names them, so that minimap2 places repeat copies as it does there.
Three reports, each from minimap2 (asm5, as asmscore maps):
  joins   every break between consecutive alignment blocks of one scaffold
          that asmscore counts as a misassembly, with the query overlap of the
          two blocks (a positive overlap is a repeat copy that both sides of
          the join claim); asmscore also counts an indel of 1 kb or more inside
          one alignment, which is not listed here;
  gaps    every run of N: its length against the reference distance between
          the pieces on its two sides (unaligned piece ends extrapolated),
          and the summary of length - distance;
  errors  asmscore's errors per 100 kb split into N letters that lie inside an
          alignment (minimap2 counts each as a mismatch) and the rest.
An N run of a few hundred letters or more ends an alignment however well it
is sized, so it also ends an NGA50 block.
"""
import argparse
import os
import re
import sys
import tempfile

from asmscore import blocks_by_record, broken, paf, read_records, write_fasta


def joins(ref, path):
    blocks = blocks_by_record(ref, path, 1)
    print('joins: scaffold  block-end  next-block-start  overlap  ref-end  next-ref-start')
    for q in sorted(blocks, key=lambda q: int(q[3:])):
        for x, y in zip(blocks[q], blocks[q][1:]):
            if broken(x, y):
                xe = x.tend if x.strand == '+' else x.tstart
                ys = y.tstart if y.strand == '+' else y.tend
                print(f'  {q} {x.qend} {y.qstart} {x.qend - y.qstart} '
                      f'{x.target}:{xe}{x.strand} {y.target}:{ys}{y.strand}')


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
        found = list(paf(ref, pieces, 1, cigar=False))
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
    for q, blocks in blocks_by_record(ref, path, 1).items():
        for b in blocks:
            letters += b.errors
            nletters += seqs.get(q, '')[b.qstart:b.qend].count('N')
            aligned += b.alignment
    if aligned:
        print(f'errors: {1e5 * letters / aligned:.2f} per 100 kb, of which N letters inside '
              f'alignments {1e5 * nletters / aligned:.2f}')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('ref')
    ap.add_argument('scaffolds')
    ap.add_argument('--min', type=int, default=500)
    a = ap.parse_args()
    seqs = {f'seq{i}': v for i, (_, v) in enumerate(read_records(a.scaffolds), 1)
            if len(v) >= a.min}
    with tempfile.NamedTemporaryFile('w', suffix='.fa', delete=False) as f:
        kept = f.name
    write_fasta(kept, seqs.items())
    try:
        joins(a.ref, kept)
        gaps(a.ref, seqs)
        errors(a.ref, kept, seqs)
    finally:
        os.unlink(kept)


if __name__ == '__main__':
    sys.exit(main())
