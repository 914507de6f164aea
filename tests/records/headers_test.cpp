// Every record header compiles on its own and together.
#include "records/arena.h"
#include "records/bilist.h"
#include "records/contig.h"
#include "records/contiglink.h"
#include "records/distance.h"
#include "records/kmer.h"
#include "records/node.h"
#include "records/nodeslot.h"
#include "records/nodepositions.h"
#include "records/numbers.h"
#include "records/read.h"
#include "records/reverse.h"
#include "records/scontig.h"
#include "records/seqtext.h"
#include "records/utilities.h"

#include <gtest/gtest.h>
