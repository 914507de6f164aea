#include "graph/kpbuilders.h"

#include <chrono>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "dozerur/dozerur.h"
#include "records/distance.h"

namespace lumoro {

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void printparameters() {
  const Parameters& p = params();
  out().print("k_mer :", p.k_mer);
  out().print("p_mer :", p.p_mer);
  out().print("i_mer :", totext(p.i_mer));
}

// Whether a candidate text joins the member's node.
bool joins(const std::string& member, const std::string& candidate) {
  return dozerur::indistance(member, candidate, params().p_mer);
}

// What a scan of one member passes on to the k-mers it takes.
struct member {
  kmer* self;
  std::int64_t direction;     // given to candidates met in the same orientation
  std::int64_t notdirection;  // given to those met in the opposite one
  std::string forward;
  std::string reverse;
};

member expand(kmer* c) {
  return {c, c->direction, c->direction == 0 ? 1 : 0, c->sequence(), c->reverse()};
}

void take(kmer* t, std::int64_t direction, node* current, std::deque<kmer*>& queue) {
  t->fresh = false;
  t->direction = kmer::flag(direction);
  queue.push_back(t);
  current->addkmer(t);
}

// The cursor-cell seed index shared by builddozerur and obuilddozerur: `dg`
// maps a key to its bucket's cursor cell in `dga`; slots hold positions in
// kmerpool.
struct cursorindex {
  std::unordered_map<std::string, std::int64_t> dg;
  std::vector<std::int64_t> dga;
  std::vector<std::int64_t> seedpool;  // scratch: the live entries of one bucket
  std::vector<char> keep;              // scratch: which of them stay

  template <class Keys>
  void build(const std::vector<kmer*>& kmerpool, Keys keysof) {
    for (kmer* k : kmerpool)
      for (auto& key : keysof(k)) ++dg[std::move(key)];
    dga = fdg(dg);
    for (std::size_t i = 0; i < kmerpool.size(); ++i)
      for (auto& key : keysof(kmerpool[i])) {
        std::int64_t o = dg.find(key)->second;
        dga[static_cast<std::size_t>(dga[static_cast<std::size_t>(o)]++)] = static_cast<std::int64_t>(i);
      }
  }

  // Scans the bucket of `key` from its last live entry back to its first:
  // taken k-mers and k-mers that join leave the bucket; the others move to
  // its front in their order. An emptied bucket's key goes when `dropempty`.
  template <class Test>
  void scan(const std::string& key, const std::vector<kmer*>& kmerpool, bool dropempty, Test test,
            std::int64_t direction, node* current, std::deque<kmer*>& queue) {
    auto it = dg.find(key);
    if (it == dg.end()) return;
    const std::int64_t o = it->second;
    const auto first = static_cast<std::size_t>(o + 1);
    const auto end = static_cast<std::size_t>(dga[static_cast<std::size_t>(o)]);
    seedpool.assign(dga.begin() + static_cast<std::ptrdiff_t>(first),
                    dga.begin() + static_cast<std::ptrdiff_t>(end));
    keep.assign(seedpool.size(), 0);
    std::size_t kept = 0;
    for (std::size_t j = seedpool.size(); j-- > 0;) {
      kmer* t = kmerpool[static_cast<std::size_t>(seedpool[j])];
      if (!t->fresh) continue;
      if (test(t)) {
        take(t, direction, current, queue);
        continue;
      }
      keep[j] = 1;
      ++kept;
    }
    if (kept == 0 && dropempty) {
      dg.erase(it);
      return;
    }
    std::size_t w = first;
    for (std::size_t j = 0; j < seedpool.size(); ++j)
      if (keep[j]) dga[w++] = seedpool[j];
    dga[static_cast<std::size_t>(o)] = static_cast<std::int64_t>(w);
  }
};

// The clustering loop: every fresh k-mer in turn starts a node, which then
// grows breadth first through `scans` of each member.
template <class Scans>
std::vector<node*> cluster(const std::vector<kmer*>& kmerpool, arena<node>& nodes, Scans scans) {
  std::vector<node*> nodepool;
  std::deque<kmer*> queue;
  for (kmer* s : kmerpool) {
    if (!s->fresh) continue;
    s->fresh = false;
    queue.push_back(s);
    node* current = nodes.make();
    current->addkmer(s);
    nodepool.push_back(current);
    scans.startnode();
    while (!queue.empty()) {
      kmer* c = queue.front();
      queue.pop_front();
      scans(expand(c), current, queue);
    }
  }
  return nodepool;
}

std::int64_t needimer() {
  const Value& i = params().i_mer;
  if (!i.isint() || i.asint() < 1)
    throw Error("the seed block length i_mer must be a positive integer, it is " + totext(i));
  return i.asint();
}

}  // namespace

std::vector<node*> builddozerur(const std::vector<kmer*>& kmerpool, arena<node>& nodes) {
  Parameters& p = params();
  if (p.i_mer.isnone()) throw Error("the seed block length i_mer has no value");
  if (static_cast<std::int64_t>(p.dlist[0].size()) < p.k_mer) p.builddlist();

  // Block tables: block b of a text runs from basei[b] to limiti[b], its key
  // is those letters followed by iti[b].
  const std::int64_t imer = needimer();
  const std::int64_t pmer = p.p_mer;
  std::vector<std::string> iti;
  for (std::int64_t b = 0; b <= pmer; ++b) iti.push_back(std::to_string(b));
  std::vector<std::int64_t> basei;
  for (std::int64_t s = 0; s <= p.k_mer; s += imer) basei.push_back(s);
  const std::size_t blocks = basei.size() - 1;  // limiti = basei[1..]
  auto keysof = [&](std::string_view t) {
    if (blocks < static_cast<std::size_t>(pmer + 1))
      throw Error("p_mer + 1 = " + std::to_string(pmer + 1) + " seed blocks of i_mer = " +
                  std::to_string(imer) + " letters do not fit in k_mer = " + std::to_string(p.k_mer));
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(pmer + 1));
    for (std::int64_t b = 0; b <= pmer; ++b)
      keys.push_back(std::string(t.substr(static_cast<std::size_t>(basei[b]),
                                          static_cast<std::size_t>(imer))) +
                     iti[static_cast<std::size_t>(b)]);
    return keys;
  };

  out().print("start kmer dg:", realtext(now()));
  for (kmer* k : kmerpool) {
    k->fresh = true;
    k->direction = 1;
  }
  cursorindex index;
  index.build(kmerpool, [&](kmer* k) { return keysof(k->sequence()); });
  out().print("start link kp graph and build node:", realtext(now()));

  struct {
    cursorindex& index;
    const std::vector<kmer*>& kmerpool;
    decltype(keysof)& keys;
    void startnode() {}
    void operator()(const member& c, node* current, std::deque<kmer*>& queue) {
      for (const auto& key : keys(c.forward))
        index.scan(key, kmerpool, true, [&](kmer* t) { return joins(c.forward, t->sequence()); },
                   c.direction, current, queue);
      for (const auto& key : keys(c.reverse))
        index.scan(key, kmerpool, true, [&](kmer* t) { return joins(c.forward, t->reverse()); },
                   c.notdirection, current, queue);
    }
  } scans{index, kmerpool, keysof};
  return cluster(kmerpool, nodes, scans);
}

std::vector<node*> obuilddozerur(const std::vector<kmer*>& kmerpool, arena<node>& nodes) {
  printparameters();
  out().print("start kmer dg:", realtext(now()));
  for (kmer* k : kmerpool) k->fresh = true;
  cursorindex index;
  index.build(kmerpool, [](kmer* k) { return k->getseedsequencelist(); });
  out().print("start link kp graph and build node:", realtext(now()));

  struct {
    cursorindex& index;
    const std::vector<kmer*>& kmerpool;
    void startnode() {}
    void operator()(const member& c, node* current, std::deque<kmer*>& queue) {
      for (const auto& key : c.self->getseedsequencelist(true))
        index.scan(key, kmerpool, false, [&](kmer* t) { return joins(c.forward, t->sequence()); },
                   c.direction, current, queue);
      for (const auto& key : c.self->getseedsequencelist(false))
        index.scan(key, kmerpool, false, [&](kmer* t) { return joins(c.forward, t->reverse()); },
                   c.notdirection, current, queue);
    }
  } scans{index, kmerpool};
  return cluster(kmerpool, nodes, scans);
}

std::vector<node*> builddozerur2(const std::vector<kmer*>& kmerpool, arena<node>& nodes) {
  printparameters();
  out().print("start kmer dg:", realtext(now()));
  const auto ksl = static_cast<std::size_t>(params().p_mer + 1);
  std::unordered_map<std::string, std::vector<kmer*>> dg;
  for (kmer* k : kmerpool) {
    k->fresh = true;
    for (auto& key : k->getseedsequencelist(true)) dg[std::move(key)].push_back(k);
  }
  out().print("start link kp graph and build node:", realtext(now()));

  struct {
    std::unordered_map<std::string, std::vector<kmer*>>& dg;
    std::size_t ksl;
    // The lists this node has looked up, by key.
    std::unordered_map<std::string, std::vector<kmer*>*> reqpool;
    std::vector<char> keep;
    void startnode() { reqpool.clear(); }
    void operator()(const member& c, node* current, std::deque<kmer*>& queue) {
      auto seedlist = c.self->getseedsequencelist(true);
      auto reverse = c.self->getseedsequencelist(false);
      seedlist.insert(seedlist.end(), reverse.begin(), reverse.end());
      for (std::size_t r = 0; r < seedlist.size(); ++r) {
        std::vector<kmer*>* list = nullptr;
        if (auto m = reqpool.find(seedlist[r]); m != reqpool.end()) {
          list = m->second;
        } else {
          auto it = dg.find(seedlist[r]);
          if (it == dg.end() || it->second.empty()) continue;
          list = &it->second;
          reqpool.emplace(seedlist[r], list);
        }
        const bool same = r < ksl;
        // From the last entry back to the first; the entries that leave are
        // dropped in one pass afterwards, the others keep their order.
        keep.assign(list->size(), 0);
        for (std::size_t j = list->size(); j-- > 0;) {
          kmer* t = (*list)[j];
          if (!t->fresh) continue;
          if (joins(c.forward, same ? t->sequence() : t->reverse())) {
            take(t, same ? c.direction : c.notdirection, current, queue);
            continue;
          }
          keep[j] = 1;
        }
        std::size_t w = 0;
        for (std::size_t j = 0; j < list->size(); ++j)
          if (keep[j]) (*list)[w++] = (*list)[j];
        list->resize(w);
      }
    }
  } scans{dg, ksl, {}, {}};
  return cluster(kmerpool, nodes, scans);
}

}  // namespace lumoro
