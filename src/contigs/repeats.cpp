#include "contigs/repeats.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "contigs/linkingpasses.h"
#include "contigs/poolupkeep.h"
#include "control/errors.h"
#include "control/parameters.h"
#include "records/numbers.h"

namespace lumoro {

namespace {

using contigset = std::unordered_set<const scontig*>;

// The component of `start` among the pool members still unplaced (fresh):
// breadth-first through each member's `pre`, then `next` entries. A link to a
// contig outside the pool, or to one an earlier component holds, is not
// followed, so no contig is placed twice.
std::vector<scontig*> poolcomponent(scontig* start, const contigset& members) {
  std::vector<scontig*> found{start};
  start->fresh = false;
  for (std::size_t at = 0; at < found.size(); ++at) {
    const scontig* c = found[at];
    for (const auto* side : {&c->pre, &c->next})
      for (scontig* n : *side)
        if (n->fresh && members.count(n)) {
          n->fresh = false;
          found.push_back(n);
        }
  }
  return found;
}

// One contig's letters and weights, copied before any receiver changes: a
// receiver may be the repeat itself.
struct repeatcopy {
  std::string S, R;
  std::size_t kmm = 0;
  std::size_t g = 0;  // letters (and gap slots) one copy adds at one end
  std::string_view headS() const { return std::string_view(S).substr(0, g); }
  std::string_view tailS() const { return std::string_view(S).substr(S.size() - g); }
  std::string_view headR() const { return std::string_view(R).substr(0, g); }
  std::string_view tailR() const { return std::string_view(R).substr(R.size() - g); }
};

void addgaps(scontig* c, std::size_t n, bool front) {
  if (n == 0) return;
  std::vector<nodeslot*> gaps;
  gaps.reserve(n);
  for (std::size_t i = 0; i < n; ++i) gaps.push_back(c->makegap());
  if (front)
    c->nodelist->prepend(gaps.begin(), gaps.end());
  else
    c->nodelist->append(gaps.begin(), gaps.end());
}

void reweigh(scontig* c, std::size_t kmm, const Value& added) {
  c->sum = addnumbers(c->sum, added);
  c->weight = c->sum.asreal() / static_cast<double>(c->sequence.size() - kmm);
}

// New sequence = s1 + old sequence + s2, new reverse = r1 + old reverse + r2.
void wrap(scontig* c, std::string_view s1, std::string_view s2, std::string_view r1,
          std::string_view r2) {
  c->sequence.prepend(s1);
  c->sequence.append(s2);
  c->reverse.prepend(r1);
  c->reverse.append(r2);
}

double rp() { return params().repeatparameter.asreal(); }

// Rows 1 to 4 of the copy table: a copy at both ends of the receiver.
void copyaround(scontig* r, const repeatcopy& x, std::string_view s1, std::string_view s2,
                std::string_view r1, std::string_view r2, const Value& xsum) {
  wrap(r, s1, s2, r1, r2);
  addgaps(r, x.g, true);
  addgaps(r, x.g, false);
  reweigh(r, x.kmm, xsum);
}

}  // namespace

std::vector<std::vector<scontig*>> splitcontig(const std::vector<scontig*>& contigpool) {
  std::vector<scontig*> pool(contigpool);
  refreshcontig(pool);
  const contigset members(contigpool.begin(), contigpool.end());
  std::vector<std::vector<scontig*>> lpool;
  for (scontig* c : contigpool) {
    if (!c->fresh) continue;
    if (!c->pre.empty() || !c->next.empty()) {
      lpool.push_back(poolcomponent(c, members));
    } else {
      c->fresh = false;
      lpool.push_back({c});
    }
  }
  return lpool;
}

std::vector<scontig*> joincontig(const std::vector<std::vector<scontig*>>& lpool) {
  std::vector<scontig*> result;
  for (const auto& component : lpool) result.insert(result.end(), component.begin(), component.end());
  return result;
}

bool checkrepeat(scontig* x) {
  const std::size_t lp = x->pre.size(), ln = x->next.size();
  if (lp < 2 && ln < 2) return false;
  if (x->predirection.size() < lp || x->nextdirection.size() < ln)
    throw Error("repeat test: a contig of length " + std::to_string(x->sequence.size()) +
                " has fewer link flags than links");
  const Parameters& p = params();
  const double bound = rp();

  repeatcopy c;
  c.kmm = static_cast<std::size_t>(p.k_mer - 1);
  auto prepare = [&] {
    c.S = x->sequence.str();
    c.R = x->reverse.str();
    c.g = c.S.size() >= c.kmm ? c.S.size() - c.kmm : 0;
  };
  const Value xsum = x->sum;

  // Pattern 1: end hairpin (X, N, X reverse-complemented).
  if (ln == 2 && x->next[0] == x->next[1] && x->nextdirection[0] != x->nextdirection[1] &&
      x->weight >= x->next[0]->weight * 2 * bound) {
    if (p.repeattype >= 2) return false;
    prepare();
    copyaround(x->next[0], c, c.headS(), c.tailR(), c.headS(), c.tailR(), xsum);
    return true;
  }
  // Pattern 2: start hairpin.
  if (lp == 2 && x->pre[0] == x->pre[1] && x->predirection[0] != x->predirection[1] &&
      x->weight >= x->pre[0]->weight * 2 * bound) {
    if (p.repeattype >= 2) return false;
    prepare();
    copyaround(x->pre[0], c, c.headR(), c.tailS(), c.headR(), c.tailS(), xsum);
    return true;
  }

  // Patterns 3 and 4: exactly one contig both before and after X.
  if (lp == 2 && ln == 2) {
    std::vector<scontig*> shared;
    for (scontig* a : {x->pre[0], x->pre[1]})
      if ((a == x->next[0] || a == x->next[1]) &&
          std::find(shared.begin(), shared.end(), a) == shared.end())
        shared.push_back(a);
    if (shared.size() == 1) {
      scontig* i = shared[0];
      const std::size_t preindex = x->pre[0] == i ? 0 : 1;
      const std::size_t nextindex = x->next[0] == i ? 0 : 1;
      scontig* pother = x->pre[1 - preindex];
      scontig* nother = x->next[1 - nextindex];
      const bool pflag = x->predirection[preindex];
      const bool nflag = x->nextdirection[nextindex];
      // Pattern 3: a loop through I, entered the same way from both sides.
      if (i != x && pflag == nflag && x->weight >= (i->weight + pother->weight) * bound &&
          x->weight >= (i->weight + nother->weight) * bound) {
        prepare();
        if (pflag)
          copyaround(i, c, c.headS(), c.tailS(), c.headR(), c.tailR(), xsum);
        else
          copyaround(i, c, c.headR(), c.tailR(), c.headS(), c.tailS(), xsum);
        return true;
      }
      // Pattern 4: X's end meets its own start; X goes once into P'.
      if (i == x && pflag && nflag) {
        prepare();
        const std::vector<nodeslot*> own = x->nodelist->tovector();
        if (x->predirection[1 - preindex]) {
          wrap(pother, "", c.tailS(), c.headR(), "");
          pother->nodelist->append(own.begin(), own.end());
        } else {
          wrap(pother, c.headR(), "", "", c.tailS());
          x->nodelist->reverse();
          const std::vector<nodeslot*> reversed(own.rbegin(), own.rend());
          pother->nodelist->prepend(reversed.begin(), reversed.end());
        }
        reweigh(pother, c.kmm, xsum);
        return true;
      }
    }
  }

  if (p.repeattype >= 1) return false;

  auto sumcond = [&](const std::vector<scontig*>& side) {
    if (side.size() <= 1) return false;
    double total = 0.0;
    for (const scontig* n : side) total += n->weight;
    return x->weight >= total * bound;
  };
  const bool presumcond = sumcond(x->pre);
  const bool nextsumcond = sumcond(x->next);

  // Patterns 5 and 6: X split into every neighbour of one side, each taking
  // an equal share of its coverage.
  const bool topre = presumcond && (lp >= ln || !nextsumcond);
  const bool tonext = !topre && nextsumcond && (ln >= lp || !presumcond);
  if (!topre && !tonext) return false;
  prepare();
  const auto& side = topre ? x->pre : x->next;
  const auto& flags = topre ? x->predirection : x->nextdirection;
  std::size_t shares = side.size();
  if (std::find(side.begin(), side.end(), x) != side.end()) --shares;
  const Value share(shares ? xsum.asreal() / static_cast<double>(shares) : 0.0);
  // The side may list one receiver several times; iterate over a copy so
  // that no receiver's growth can disturb the walk.
  const std::vector<scontig*> receivers(side);
  const flaglist receiverflags(flags);
  for (std::size_t j = 0; j < receivers.size(); ++j) {
    scontig* r = receivers[j];
    if (r == x) continue;
    const bool f = receiverflags[j];
    if (topre) {
      if (f) {
        wrap(r, "", c.tailS(), c.headR(), "");
        addgaps(r, c.g, false);
      } else {
        wrap(r, c.headR(), "", "", c.tailS());
        addgaps(r, c.g, true);
      }
    } else {
      if (f) {
        wrap(r, c.headS(), "", "", c.tailR());
        addgaps(r, c.g, true);
      } else {
        wrap(r, "", c.tailR(), c.headS(), "");
        addgaps(r, c.g, false);
      }
    }
    reweigh(r, c.kmm, share);
  }
  return true;
}

std::vector<scontig*> arrangerepeat(const std::vector<scontig*>& contigpool) {
  std::vector<scontig*> list(contigpool);
  std::size_t cl = list.size();
  if (cl <= 1) return list;
  std::size_t pl = cl + 1;
  while (cl < pl) {
    const std::string& order = params().repeatorder;
    if (order == "i" || order == "d") {
      const std::string& sort = params().repeatsort;
      if (sort != "w" && sort != "l")
        throw Error("repeat ordering: unknown repeatsort '" + sort + "' (expected 'w' or 'l')");
      // Equal keys end in the reverse of their previous order.
      std::reverse(list.begin(), list.end());
      const bool ascending = order == "i";
      if (sort == "w") {
        std::stable_sort(list.begin(), list.end(), [&](const scontig* a, const scontig* b) {
          return ascending ? a->weight < b->weight : a->weight > b->weight;
        });
      } else {
        auto links = [](const scontig* c) { return c->pre.size() + c->next.size(); };
        std::stable_sort(list.begin(), list.end(), [&](const scontig* a, const scontig* b) {
          return ascending ? links(a) < links(b) : links(a) > links(b);
        });
      }
    }
    pl = cl;
    for (std::size_t i = cl; i-- > 0;) {
      if (!checkrepeat(list[i])) continue;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      cleancontig(list);
      list = extendcontig(list);
      cl = list.size();
      break;
    }
  }
  return list;
}

std::vector<scontig*> removerepeat(const std::vector<scontig*>& contigpool) {
  auto lpool = splitcontig(contigpool);
  for (auto& component : lpool) component = arrangerepeat(component);
  return joincontig(lpool);
}

}  // namespace lumoro
