#!/usr/bin/env python3
"""Scores an assembly against its reference genome.

usage: bench/asmscore.py REF.fa ASSEMBLY.fa [--min 500] [--label NAME] [--threads N]

Prints one line of name=value figures, over the records of at least --min
letters (shorter ones are left out of every figure):
  contigs, total, largest  how many records, their letters, the longest one
  N50, NG50       the length L such that records of L letters or more hold at
                  least half of the assembly's letters (N50) or of the
                  reference's (NG50; 0 when the assembly holds less than half)
  NGA50           NG50 taken over the aligned blocks in place of the records:
                  a record broken by a misassembly counts as its pieces
  genome_frac     per cent of the reference covered by at least one block
  misassemblies   joins of two pieces that do not follow each other on the
                  reference: two blocks next to each other on one record that
                  lie on different reference sequences, on different strands,
                  or whose distances on the record and on the reference differ
                  by more than 1 kb; and every insertion or deletion of 1 kb or
                  more inside a block
  local_mis       insertions and deletions of 50 letters to 1 kb inside a block
  err_per_100kb   mismatches (an N letter in a block is one) and insertions or
                  deletions shorter than 50 letters, one error each, per
                  100,000 letters of alignment
A block is a primary alignment (minimap2 -x asm5 -c --secondary=no) of at
least 200 letters of the record. Records are named seq1, seq2, ... by their
position in the file, so that files whose headers share a first word
(Lumoro's all begin with "id") are scored whole; the names are fixed because
minimap2 chooses between equal repeat copies by a hash of the record's name,
which can move genome_frac and NGA50 slightly. Needs minimap2 (Debian
package minimap2).
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

MIN_BLOCK = 200      # shorter alignments are chance hits, not blocks
SHORT_INDEL = 50     # below: an error; from here: a local misassembly
LONG_GAP = 1000      # from here: a misassembly

Block = collections.namedtuple(
    'Block', 'qstart qend strand target tstart tend alignment errors local large')


def read_records(path):
    """The records of a FASTA file in order, as (first word of header, letters).

    Line ends of CR LF and LF alike; letters before the first header are
    ignored."""
    records, name, parts = [], None, []
    with open(path) as f:
        for line in f:
            line = line.rstrip('\r\n')
            if line.startswith('>'):
                if name is not None:
                    records.append((name, ''.join(parts)))
                words = line[1:].split()
                name, parts = (words[0] if words else ''), []
            elif name is not None:
                parts.append(line.strip())
    if name is not None:
        records.append((name, ''.join(parts)))
    return records


def write_fasta(path, records):
    with open(path, 'w') as f:
        for name, seq in records:
            f.write(f'>{name}\n{seq}\n')


def fifty(lengths, base):
    """The length at which the longest pieces first hold half of `base`."""
    held = 0
    for n in sorted(lengths, reverse=True):
        held += n
        if 2 * held >= base:
            return n
    return 0


def paf(ref, query, threads, cigar=True):
    """minimap2's asm5 alignments of `query` on `ref`: (columns, tags) per line."""
    if shutil.which('minimap2') is None:
        sys.exit('asmscore: minimap2 is not installed (apt-get install minimap2)')
    args = ['minimap2', '-x', 'asm5', '--secondary=no', '-t', str(threads)]
    run = subprocess.run(args + (['-c'] if cigar else []) + [ref, query],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f'asmscore: minimap2 failed on {query}: {run.stderr.strip()}')
    for line in run.stdout.splitlines():
        cols = line.split('\t')
        yield cols, {t[:2]: t[5:] for t in cols[12:]}


def block_of(cols, tags):
    indels = [int(n) for n, op in re.findall(r'(\d+)([ID])', tags.get('cg', ''))]
    # NM counts every inserted or deleted letter; an indel is one event.
    mismatches = int(tags.get('NM', 0)) - sum(indels)
    return Block(qstart=int(cols[2]), qend=int(cols[3]), strand=cols[4], target=cols[5],
                 tstart=int(cols[7]), tend=int(cols[8]), alignment=int(cols[10]),
                 errors=mismatches + sum(1 for n in indels if n < SHORT_INDEL),
                 local=sum(1 for n in indels if SHORT_INDEL <= n < LONG_GAP),
                 large=sum(1 for n in indels if n >= LONG_GAP))


def blocks_by_record(ref, query, threads):
    """The blocks of every record, in order along the record."""
    found = collections.defaultdict(list)
    for cols, tags in paf(ref, query, threads):
        if tags.get('tp') == 'P' and int(cols[3]) - int(cols[2]) >= MIN_BLOCK:
            found[cols[0]].append(block_of(cols, tags))
    for blocks in found.values():
        blocks.sort()
    return found


def broken(a, b):
    """Whether block b, next after a along one record, does not follow a on the reference."""
    if a.target != b.target or a.strand != b.strand:
        return True
    on_record = b.qstart - a.qend
    on_reference = b.tstart - a.tend if a.strand == '+' else a.tstart - b.tend
    return abs(on_reference - on_record) > LONG_GAP


def covered_letters(intervals):
    """Letters in the union of half-open intervals of one sequence."""
    total, end = 0, None
    for s, e in sorted(intervals):
        if end is None or s > end:
            total += e - s
            end = e
        elif e > end:
            total += e - end
            end = e
    return total


def score(ref_path, asm_path, min_length=500, threads=1, label=''):
    reference = read_records(ref_path)
    ref_length = sum(len(s) for _, s in reference)
    if ref_length == 0:
        sys.exit(f'asmscore: no reference letters in {ref_path}')
    kept = [(f'seq{i}', s) for i, (_, s) in enumerate(read_records(asm_path), 1)
            if len(s) >= min_length]
    lengths = [len(s) for _, s in kept]
    total = sum(lengths)
    figures = collections.OrderedDict(
        label=label, contigs=len(kept), total=total, largest=max(lengths, default=0),
        N50=fifty(lengths, total), NG50=fifty(lengths, ref_length),
        NGA50=0, genome_frac=0.0, misassemblies=0, local_mis=0, err_per_100kb=0.0)
    if not kept:
        return figures
    with tempfile.TemporaryDirectory(prefix='asmscore-') as tmp:
        query = os.path.join(tmp, 'kept.fa')
        write_fasta(query, kept)
        records = blocks_by_record(ref_path, query, threads)
    pieces, spans = [], collections.defaultdict(list)
    mis = local = errors = aligned = 0
    for blocks in records.values():
        mis += sum(1 for a, b in zip(blocks, blocks[1:]) if broken(a, b))
        for b in blocks:
            pieces.append(b.qend - b.qstart)
            spans[b.target].append((b.tstart, b.tend))
            mis += b.large
            local += b.local
            errors += b.errors
            aligned += b.alignment
    figures.update(
        NGA50=fifty(pieces, ref_length),
        genome_frac=round(100.0 * sum(covered_letters(v) for v in spans.values()) / ref_length, 2),
        misassemblies=mis, local_mis=local,
        err_per_100kb=round(1e5 * errors / aligned, 2) if aligned else 0.0)
    return figures


def main():
    ap = argparse.ArgumentParser(description='Scores an assembly against its reference genome.')
    ap.add_argument('ref')
    ap.add_argument('assembly')
    ap.add_argument('--min', type=int, default=500, help='shortest record scored (500)')
    ap.add_argument('--label', default='')
    ap.add_argument('--threads', type=int, default=1)
    a = ap.parse_args()
    for path in (a.ref, a.assembly):
        if not os.path.isfile(path):
            sys.exit(f'asmscore: cannot read {path}')
    figures = score(a.ref, a.assembly, a.min, a.threads, a.label)
    print(' '.join(f'{k}={v}' for k, v in figures.items()))


if __name__ == '__main__':
    main()
