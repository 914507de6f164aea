#pragma once
// The kp graph: k-mers that differ in at most p positions (on either strand)
// are joined into one node (grouping.h), and nodes holding several
// well-supported sequences are split again, each piece getting its consensus
// k-mer (splitting.h).
#include "grouping.h"
#include "splitting.h"
