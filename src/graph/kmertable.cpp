#include "graph/kmertable.h"

#include <string>
#include <string_view>
#include <functional>
#include <memory>
#include <vector>

#include "control/errors.h"
#include "control/parameters.h"

namespace lumoro {

namespace {

// The k-mer table of one builder call: text -> record. A key is a view of
// the letters of its record's first occurrence in that read's `sequence`,
// so the table stores no text of its own; reads outlive the call. Open
// addressing over (hash, record) pairs: millions of k-mers are looked up
// twice each, and a lookup costs one probe run in a flat array plus one
// text comparison on a matching hash, instead of a chain of heap nodes.
class kmertable {
 public:
  explicit kmertable(std::int64_t k) : k_(static_cast<std::size_t>(k)) { grow(1024); }

  static std::size_t hashof(std::string_view key) { return std::hash<std::string_view>()(key); }

  // The record filed under key, whose hash (hashof) is h; nullptr when none.
  kmer* find(std::string_view key, std::size_t h) const {
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const slot& s = slots_[i];
      if (!s.record) return nullptr;
      if (s.hash == h && textof(s.record) == key) return s.record;
    }
  }

  // Files a record under a key of hash h that has none yet.
  void insert(std::size_t h, kmer* record) {
    if (2 * (count_ + 1) > slots_.size()) grow(2 * slots_.size());
    place(h, record);
    ++count_;
  }

  // Asks for the first slot of a later lookup ahead of time: the table is
  // far larger than the caches, and each lookup would otherwise wait for it.
  void prefetch(std::size_t h) const { __builtin_prefetch(&slots_[h & mask_]); }

 private:
  struct slot {
    std::size_t hash = 0;
    kmer* record = nullptr;
  };
  std::string_view textof(const kmer* record) const {
    return std::string_view(record->read->sequence).substr(static_cast<std::size_t>(record->index), k_);
  }
  void place(std::size_t h, kmer* record) {
    std::size_t i = h & mask_;
    while (slots_[i].record) i = (i + 1) & mask_;
    slots_[i] = slot{h, record};
  }
  void grow(std::size_t size) {
    std::vector<slot> old = std::move(slots_);
    slots_.assign(size, slot{});
    mask_ = size - 1;
    for (const slot& s : old)
      if (s.record) place(s.hash, s.record);
  }

  std::size_t k_;
  std::vector<slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

std::string_view forwardat(const read* temp, std::int64_t j, std::int64_t k) {
  return std::string_view(temp->sequence).substr(static_cast<std::size_t>(j),
                                                 static_cast<std::size_t>(k));
}

std::string_view reverseat(const read* temp, std::int64_t j, std::int64_t k) {
  return std::string_view(temp->reverse)
      .substr(static_cast<std::size_t>(temp->kl - 1 - j), static_cast<std::size_t>(k));
}

// Positions of a read as the builders see them: kl from the read (made with
// the current k_mer), never more than its slots or its letters allow.
std::int64_t positions(const read* temp, std::int64_t k) {
  std::int64_t n = temp->kl;
  if (n > static_cast<std::int64_t>(temp->kmerlist.size()))
    n = static_cast<std::int64_t>(temp->kmerlist.size());
  if (n > 0 && (static_cast<std::int64_t>(temp->sequence.size()) < n - 1 + k ||
                temp->reverse.size() != temp->sequence.size()))
    throw Error("read of " + std::to_string(temp->sequence.size()) +
                " letters was made with another k_mer than " + std::to_string(k));
  return n;
}

void addto(read* temp, std::int64_t j, kmer* found) {
  temp->kmerlist[static_cast<std::size_t>(j)] = found;
  found->weight += temp->weight;
}

kmer* make(read* temp, std::int64_t j, arena<kmer>& kmers) {
  kmer* made = kmers.make(temp, j);
  temp->kmerlist[static_cast<std::size_t>(j)] = made;
  return made;
}

// Files every position of every read: a k-mer already in the table (or,
// on both strands, whose reverse complement is) goes to that record,
// otherwise it makes a new record, filed under its forward text and listed
// in first-seen order. With both strands no key is the reverse complement
// of another, so at most one of the two lookups finds one. The hashes of a
// read are made first, so that the table slots of the lookups a few
// positions ahead can be asked for early.
template <bool Bothstrands>
std::vector<kmer*> buildtable(const std::vector<read*>& readpool, arena<kmer>& kmers) {
  constexpr std::int64_t ahead = 8;
  const std::int64_t k = params().k_mer;
  kmertable dg(k);
  std::vector<kmer*> kmerpool;
  std::vector<std::size_t> forward, reverse;
  for (read* temp : readpool) {
    const std::int64_t n = positions(temp, k);
    if (n <= 0) continue;
    forward.resize(static_cast<std::size_t>(n));
    if (Bothstrands) reverse.resize(static_cast<std::size_t>(n));
    for (std::int64_t j = 0; j < n; ++j) {
      const auto at = static_cast<std::size_t>(j);
      forward[at] = kmertable::hashof(forwardat(temp, j, k));
      if (Bothstrands) reverse[at] = kmertable::hashof(reverseat(temp, j, k));
    }
    for (std::int64_t j = 0; j < n; ++j) {
      const auto at = static_cast<std::size_t>(j);
      if (j + ahead < n) {
        dg.prefetch(forward[at + ahead]);
        if (Bothstrands) dg.prefetch(reverse[at + ahead]);
      }
      const std::string_view f = forwardat(temp, j, k);
      kmer* found = Bothstrands ? dg.find(reverseat(temp, j, k), reverse[at]) : nullptr;
      if (!found) found = dg.find(f, forward[at]);
      if (found) {
        addto(temp, j, found);
      } else {
        kmer* made = make(temp, j, kmers);
        dg.insert(forward[at], made);
        kmerpool.push_back(made);
      }
    }
  }
  return kmerpool;
}

node* endnode(const read* temp, std::size_t r, bool last) {
  if (temp->kmerlist.empty())
    throw Error("read " + std::to_string(r) + " (" + std::to_string(temp->sequence.size()) +
                " letters) has no k-mer, so no first or last node");
  const kmer* slot = last ? temp->kmerlist.back() : temp->kmerlist.front();
  if (!slot) throw Error("read " + std::to_string(r) + " has k-mer slots that were never filled");
  return slot->node;
}

}  // namespace

std::vector<kmer*> sbuilddozerur(const std::vector<read*>& readpool, arena<kmer>& kmers) {
  return buildtable<true>(readpool, kmers);
}

std::vector<kmer*> sbuilddozerurtrans(const std::vector<read*>& readpool, arena<kmer>& kmers) {
  return buildtable<false>(readpool, kmers);
}

std::vector<kmer*> sbuilddozerur2(const std::vector<read*>& readpool, arena<kmer>& kmers) {
  return buildtable<true>(readpool, kmers);
}

std::vector<node*> readsetkmer(const std::vector<read*>& readpool) {
  std::vector<node*> ends;
  ends.reserve(2 * readpool.size());
  for (std::size_t i = 0; i < 2 * readpool.size(); ++i)
    ends.push_back(endnode(readpool[i / 2], i / 2, i % 2 == 1));
  return ends;
}

std::vector<node*> readsetkmer2(const std::vector<read*>& readpool) {
  std::vector<node*> ends(2 * readpool.size(), nullptr);
  for (std::size_t r = 0; r < readpool.size(); ++r) {
    ends[2 * r] = endnode(readpool[r], r, false);
    ends[2 * r + 1] = endnode(readpool[r], r, true);
  }
  return ends;
}

void releasekmers(arena<node>& nodes, const std::vector<read*>& readpool, arena<kmer>& kmers) {
  // One list for all: a list per node would cost as much as the k-mers.
  const auto none = std::make_shared<kmerlist_t>();
  nodes.each([&none](node& n) { n.kmerlist = none; });
  for (read* r : readpool) std::vector<kmer*>().swap(r->kmerlist);
  kmers = arena<kmer>();
}

}  // namespace lumoro
