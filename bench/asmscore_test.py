#!/usr/bin/env python3
"""Checks of the scorer's figures on hand-made alignments (no minimap2 needed).

usage: python3 bench/asmscore_test.py
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from asmscore import block_of, broken, covered_letters, fifty, read_records  # noqa: E402


def paf_line(qs, qe, strand, target, ts, te, alignment, nm=0, cigar=''):
    cols = ['r0', '100000', str(qs), str(qe), strand, target, '200000', str(ts), str(te),
            str(qe - qs), str(alignment), '60', 'tp:A:P', f'NM:i:{nm}', f'cg:Z:{cigar}']
    return cols, {t[:2]: t[5:] for t in cols[12:]}


class Figures(unittest.TestCase):
    def test_fifty(self):
        cases = [
            ([], 100, 0),
            ([50, 30, 20], 100, 50),        # the first piece reaches half exactly
            ([40, 30, 30], 100, 30),
            ([40, 30, 30], 300, 0),         # the pieces hold less than half the base
        ]
        for lengths, base, want in cases:
            self.assertEqual(fifty(lengths, base), want, (lengths, base))

    def test_covered_letters_joins_overlaps_once(self):
        self.assertEqual(covered_letters([(0, 10), (5, 20), (30, 40), (40, 45), (32, 35)]), 35)
        self.assertEqual(covered_letters([]), 0)

    def test_indels_by_length(self):
        # 3 mismatches, indels of 2, 49, 50, 999 and 1000 letters.
        cols, tags = paf_line(0, 5000, '+', 'ref', 0, 5000, 7000, nm=3 + 2 + 49 + 50 + 999 + 1000,
                              cigar='100M2I100M49D100M50I100M999D100M1000I100M')
        b = block_of(cols, tags)
        self.assertEqual((b.errors, b.local, b.large, b.alignment), (3 + 2, 2, 1, 7000))

    def test_breaks(self):
        def block(qs, qe, strand, target, ts, te):
            return block_of(*paf_line(qs, qe, strand, target, ts, te, qe - qs))
        a = block(0, 1000, '+', 'ref', 5000, 6000)
        cases = [
            (block(1000, 2000, '+', 'ref', 6000, 7000), False),   # follows on
            (block(1500, 2500, '+', 'ref', 7500, 8500), False),   # gap 500 on both
            (block(1000, 2000, '+', 'ref', 7001, 8001), True),    # 1001 letters apart
            (block(1000, 2000, '+', 'ref', 7000, 8000), False),   # 1000 letters: local
            (block(1000, 2000, '-', 'ref', 6000, 7000), True),    # strand changes
            (block(1000, 2000, '+', 'other', 6000, 7000), True),  # another sequence
        ]
        for b, want in cases:
            self.assertEqual(broken(a, b), want, b)
        # On the reverse strand the reference runs backwards along the record.
        r = block(0, 1000, '-', 'ref', 9000, 10000)
        self.assertFalse(broken(r, block(1000, 2000, '-', 'ref', 8000, 9000)))
        self.assertTrue(broken(r, block(1000, 2000, '-', 'ref', 10000, 11000)))

    def test_records_keep_order_and_duplicate_names(self):
        with tempfile.NamedTemporaryFile('w', suffix='.fa', delete=False) as f:
            f.write('>id 1 length 4\r\nACGT\r\n>id 2 length 6\r\nAC\r\nGTTT\r\n>\r\n')
        try:
            self.assertEqual(read_records(f.name), [('id', 'ACGT'), ('id', 'ACGTTT'), ('', '')])
        finally:
            os.unlink(f.name)


if __name__ == '__main__':
    unittest.main()
