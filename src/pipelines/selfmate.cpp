#include "pipelines/selfmate.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <unordered_set>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "input/fastareaders.h"
#include "mapping/containment.h"
#include "mapping/endpairs.h"
#include "mapping/multimap.h"
#include "mapping/readextraction.h"
#include "mapping/toolinputs.h"
#include "output/fastawriter.h"
#include "output/statistics.h"
#include "pairs/pseudomates.h"
#include "records/arena.h"
#include "records/read.h"

namespace lumoro {

namespace {

constexpr const char* who = "the self-mate pipeline";

// Two names of one file: equal texts, or equal once resolved.
bool samefile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea);
  const auto cb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && ca == cb;
}

void refuse(const std::string& a, const std::string& b, const char* why) {
  throw Error(std::string(who) + " cannot run on " + shown(a) + " and " + shown(b) + ": " + why);
}

void showfile(const char* label, const std::string& name) {
  out().print(label, name);
  stasequence(readfastafile(name));
}

// One linking and fusing pass. A contig shorter than k_mer holds no k-mer:
// no piece end can hit it, so it is never linked, and its weight would
// divide by a count of 0 or less. It stays a contig of its own, weight 0;
// the others go through the pass, and the pool keeps its order.
std::vector<contig*> fusepass(const std::vector<contig*>& contigpool,
                              const std::vector<snode*>& hitpairpool,
                              const std::vector<sread*>& hitpairowners, std::int64_t nodelength) {
  const std::int64_t k = params().k_mer;
  auto weighable = [k](const contig* c) { return static_cast<std::int64_t>(c->sequence.size()) >= k; };
  if (std::all_of(contigpool.begin(), contigpool.end(), weighable))
    return matepseudo(contigpool, hitpairpool, hitpairowners, nodelength);
  std::vector<contig*> linkable;
  std::copy_if(contigpool.begin(), contigpool.end(), std::back_inserter(linkable), weighable);
  const std::vector<contig*> fused = matepseudo(linkable, hitpairpool, hitpairowners, nodelength);
  const std::unordered_set<const contig*> kept(fused.begin(), fused.end());
  std::vector<contig*> pool;
  for (contig* c : contigpool) {
    if (!weighable(c)) {
      c->fresh = false;
      c->weight = Value(0.0);
      pool.push_back(c);
    } else if (kept.contains(c)) {
      pool.push_back(c);
    }
  }
  return pool;
}

}  // namespace

void matefile(const std::string& inf1, const std::string& inf2, const std::string& inf3) {
  const Parameters& p = params();
  Output& o = out();
  arena<snode> nodes;
  arena<contig> records;
  arena<sread> reads;
  std::vector<contig*> contigpool = fastacontigs(inf1, nodes, records);
  // The long sequences are only cut and mapped; a piece is turned only where
  // a link takes its letters reversed, and that turn names its letter.
  std::vector<sread*> readpool;
  for (std::string& s : readfastafile(inf2)) readpool.push_back(reads.make(std::move(s)));
  o.print(contigpool.size(), "contigs");
  contigpool = killselfmap(contigpool);
  o.print("after kill self mapped contig:", contigpool.size(), "contigs");

  // An inf2 without records leaves no longest sequence: no pass runs.
  std::int64_t maxlength = 0;
  for (const sread* r : readpool) maxlength = std::max(maxlength, static_cast<std::int64_t>(r->sequence.size()));
  std::int64_t extractlength = p.t_number > 0 ? p.t_number : 100;
  phasecount cov = p.i_number;
  // Pieces and end queries stay alive for the whole call: the pool of one
  // pass may still name them in the next.
  arena<sread> pieces;
  arena<snode> ends;
  while (extractlength < maxlength) {
    o.print("maxlength extractlength coveragedeep numbercontig", maxlength, extractlength, totext(cov),
            contigpool.size());
    std::vector<sread*> readpooltemp;
    for (const sread* r : readpool) {
      const std::vector<sread*> cut = extractread(r, extractlength, cov, pieces);
      readpooltemp.insert(readpooltemp.end(), cut.begin(), cut.end());
    }
    o.print(readpooltemp.size(), "reads extracted");
    const std::vector<snode*> nodepool = multimap(contigpool, makeendnodepool(readpooltemp, ends));
    const auto pairs = preprocessingmatepseudo(nodepool, readpooltemp, ends);
    o.print("after multi setting: nodepool", pairs.hitpairpool.size());
    try {
      contigpool = fusepass(contigpool, pairs.hitpairpool, pairs.hitpairowners, extractlength + 1 - p.k_mer);
    } catch (const Error& e) {
      throw Error("joining " + shown(inf1) + " through pieces of " + shown(inf2) + ": " + e.what());
    }
    extractlength *= 2;
    cov = cov.doubled();
  }
  o.print(contigpool.size(), "contigs");
  contigpool = killselfmap(contigpool);
  o.print("after kill self mapped contig:", contigpool.size(), "contigs");
  writecfafile(inf3, contigpool);
}

void selfmate(const Value& infile1, const Value& infile2, const filejoiner& join) {
  const std::string file1 = onefile(infile1, "-i1", who);
  const std::string file2 = onefile(infile2, "-i2", who);
  Parameters& p = params();
  const std::int64_t mmer = positivewhole(p.m_mer, "m_mer (-m)", who);
  const std::int64_t imer = positivewhole(p.i_mer, "i_mer", who);
  const std::int64_t rounds = floordiv(p.k_mer - mmer, imer);
  // Round r writes each file's name + r letters "p" and reads the names of
  // the round before: a name that is the other one + up to `rounds` letters
  // "p" would be written over while it is still an input.
  // One file named twice is no such case: both joins of a round read it
  // and write the same result, which the next round reads as both files.
  std::string more;
  for (std::int64_t r = 1; r <= rounds; ++r) {
    more += 'p';
    if (samefile(file2, file1 + more))
      refuse(file1, file2, "a result of the first file would replace the second file");
    if (samefile(file1, file2 + more))
      refuse(file1, file2, "a result of the second file would replace the first file");
  }

  std::string inf1 = file1, inf2 = file2;
  for (std::int64_t r = 0; r < rounds; ++r) {
    p.p_mer = floordiv(p.k_mer, mmer);
    const std::string inf3 = inf1 + "p", inf4 = inf2 + "p";
    showfile("file a", inf1);
    showfile("file b", inf2);
    join(inf1, inf2, inf3);
    showfile("file c", inf3);
    showfile("file a", inf2);
    showfile("file b", inf1);
    join(inf2, inf1, inf4);
    showfile("file c", inf4);
    inf1 = inf3;
    inf2 = inf4;
    p.k_mer -= imer;
  }
}

}  // namespace lumoro
