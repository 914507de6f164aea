#pragma once
// K-mer and node-slot utilities.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/contig.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// Every k-mer of s in order; empty when s is shorter than k_mer.
std::vector<std::string> getkmer(std::string_view s);

// Writes the pool's k-mers, contig after contig, into element 1 (`text`) of
// consecutive slots from slot 0, clearing their contig; returns nodepool.
// Throws Error when the slots run out.
nodepool_t& getnode(const std::vector<scontig*>& contigpool, nodepool_t& nodepool);
nodepool_t& getnode(const std::vector<contig*>& contigpool, nodepool_t& nodepool);

// Element 1 of a slot: none, its contig, or the text getnode wrote.
using slotitem = std::variant<std::monostate, scontig*, std::string>;
slotitem slotelement1(const nodeslot& s);

// Element 1 of every slot whose weight is at least w, in slot order.
std::vector<slotitem> getset(const nodepool_t& nodepool, double w);

}  // namespace lumoro
