/*
 * Joins contigs along their links, growing each fresh root first at its end and then at its start.
 * join picks the roots in pool order. growside walks one side: readentry reads each step's
 * distance entry, applyrules chooses overlap, fill or plain distance, and that distance goes to
 * the root's extension. The extension yields the next contig and its orientation until it yields
 * nothing. Contigs are marked not fresh as they are reached.
 */
#include "pairs/joining.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "pairs/endchecks.h"
#include "pairs/gapfill.h"
#include "pairs/readgap.h"
#include "records/extension.h"
#include "records/reverse.h"

namespace lumoro {

namespace {

template <class C>
std::string nameof(const C* c) {
  // Error texts name a contig by its length and at most its first 30 letters.
  std::string head(std::string_view(c->sequence).substr(0, 30));
  return "the contig of " + std::to_string(c->sequence.size()) + " letters beginning " + head;
}

// A step: its distance and the fill letters that stand along the root.
struct step {
  // Distance 1 means joining on the overlap; a default step hands 1 to the extension.
  std::int64_t distance = 1;
  std::string bases;
};

// Entry 0 of a distance list, read as the fill policy says, with the bases
// oriented along the root (reverse-complemented when `turned`).
template <class C>
step readentry(const Value& list, const C* holder, gapfill fill, bool turned) {
  if (!list.islist() || list.aslist().empty())
    throw Error("no distance entry for the single link of " + nameof(holder));
  const Value& e = list.aslist()[0];
  step s;
  // Read-bridge entries carry their own fill bases, reverse-complemented for a turned partner so
  // that they read along the root.
  if (fill == gapfill::readbases) {
    readgap r = readgapof(e, nameof(holder));
    s.distance = r.gap;
    s.bases = turned ? getreverse(r.bases) : std::move(r.bases);
    return s;
  }
  if (e.isint()) {
    s.distance = e.asint();
  } else if (e.isreal() && std::isfinite(e.asreal()) && e.asreal() == std::floor(e.asreal())) {
    s.distance = static_cast<std::int64_t>(e.asreal());
  } else {
    throw Error("scaffold link distance of " + nameof(holder) + " is not a whole number");
  }
  // Scaffold fill is distance minus k_mer Ns: distance 40 with k_mer 31 gives 9, and distances up
  // to k_mer give none.
  const std::int64_t n = s.distance - params().k_mer;
  if (n > 0) s.bases.assign(static_cast<std::size_t>(n), 'N');
  return s;
}

// Overlap, gap and report rules; returns the distance to hand the extension.
template <class C, bool Next>
std::int64_t applyrules(C* root, step& s, bool overlap) {
  const std::int64_t k = params().k_mer;
  // A passing overlap test overrides the stored distance with 1.
  std::int64_t d = overlap ? 1 : s.distance;
  const std::int64_t n = d - k;
  // Distance 40 with k_mer 31 puts nine letters and nine gap slots on the growing end and hands
  // the extension 31. Bases of another length throw before anything changes.
  if (n > 0) {
    if (static_cast<std::int64_t>(s.bases.size()) != n)
      throw Error("read-bridge gap of " + std::to_string(s.distance) + " at " + nameof(root) +
                  " carries " + std::to_string(s.bases.size()) + " bases instead of " +
                  std::to_string(n));
    d = k;
    fillgap<C, Next>(root, s.bases);
  } else if (d > 1) {
    out().print("insert ", d);
  }
  return d;
}

template <class C, bool Next>
bool endcheck(const C* c) {
  return Next ? checkcontignext(c) : checkcontigpre(c);
}

template <class C, bool Next>
bool overlaptest(const C* root) {
  return Next ? overlapnext(root, root->next[0], root->nextdirection[0])
              : overlappre(root, root->pre[0], root->predirection[0]);
}

template <class C, bool Next>
void growside(C* root, gapfill fill) {
  // A side whose end check fails is left untouched, its distance list included.
  if (!endcheck<C, Next>(root)) return;
  Value& rootdistance = Next ? root->nextdistance : root->predistance;
  step s = readentry(rootdistance, root, fill, false);
  std::int64_t d = applyrules<C, Next>(root, s, overlaptest<C, Next>(root));
  // The side's list is gone: the attribute holds the first step's distance.
  rootdistance = Value(static_cast<long long>(d));
  auto temp = Next ? root->extendnext(root, true, d) : root->extendpre(root, true, d);
  while (temp) {
    C* current = temp->first;
    const bool samedirection = temp->second;
    // Marking it here keeps join from taking an absorbed contig as a later root.
    current->fresh = false;
    // The check is repeated on the grown root. When it fails, a default step of distance 1, with
    // no overlap test, is handed on.
    if (endcheck<C, Next>(root)) {
      // The link the root took over is current's far side: its own side of
      // the same name when it came in as stored, the other one when turned.
      const Value& far = (Next == samedirection) ? current->nextdistance : current->predistance;
      s = readentry(far, current, fill, !samedirection);
      d = applyrules<C, Next>(root, s, overlaptest<C, Next>(root));
    } else {
      s = step{};
      d = applyrules<C, Next>(root, s, false);
    }
    temp = Next ? root->extendnext(current, samedirection, d)
                : root->extendpre(current, samedirection, d);
  }
}

template <class C>
std::vector<C*> join(const std::vector<C*>& contigpool, gapfill fill) {
  std::vector<C*> pool;
  for (C* root : contigpool) {
    // Contigs absorbed into an earlier root are skipped, so only roots reach the result.
    if (!root->fresh) continue;
    growside<C, true>(root, fill);
    growside<C, false>(root, fill);
    closegrown(*root);
    pool.push_back(root);
  }
  return pool;
}

}  // namespace

std::vector<scontig*> joincontigs(const std::vector<scontig*>& contigpool, gapfill fill) {
  return join(contigpool, fill);
}
std::vector<contig*> joincontigs(const std::vector<contig*>& contigpool, gapfill fill) {
  return join(contigpool, fill);
}

// The read-bridge and scaffold entry points fix the fill policy, which joincontigs takes as an
// argument.
std::vector<scontig*> matecontig(const std::vector<scontig*>& contigpool) {
  return join(contigpool, gapfill::readbases);
}
std::vector<contig*> matecontig(const std::vector<contig*>& contigpool) {
  return join(contigpool, gapfill::readbases);
}

std::vector<scontig*> insertcontig(const std::vector<scontig*>& contigpool) {
  return join(contigpool, gapfill::nletters);
}
std::vector<contig*> insertcontig(const std::vector<contig*>& contigpool) {
  return join(contigpool, gapfill::nletters);
}

}  // namespace lumoro
