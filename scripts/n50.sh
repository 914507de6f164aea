#!/usr/bin/env bash
# Prints the N50 of a FASTA file (CR LF or LF line ends): the length of the
# longest sequence such that it and the longer ones hold at least half of all
# letters; 0 for a file without a sequence.
#   scripts/n50.sh FILE
set -eu
awk '{ sub(/\r$/, "") }
     /^>/ { if (len) print len; len = 0; next }
     { len += length($0) }
     END { if (len) print len }' "$1" |
  sort -rn | awk '{ l[NR] = $1; t += $1 }
                  END { h = 0; for (i = 1; i <= NR; i++) { h += l[i]; if (2 * h >= t) { print l[i]; exit } } print 0 }'
