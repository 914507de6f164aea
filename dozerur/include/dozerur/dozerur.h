#pragma once
// dozerur: builds the kp graph (k-mers joined when they differ in at most
// p_mer positions) and initial contigs from reads, exchanging data through files.
namespace dozerur {}
