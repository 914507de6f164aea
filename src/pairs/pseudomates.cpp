/*
 * Links contig ends through pieces of long sequences, then fuses the linked chains. `matepseudo`
 * first validates the hit-pair list against the pieces and picks a stretch check from `metric`. It
 * then resets every contig end and walks the pairs. For each pair it derives the crossing and the
 * gap with the singlelink.h helpers, then tests the distances, the overlap and both stretches. An
 * accepted pair joins the two ends and stores the gap letters, and the pool finally goes to
 * `fusecontig`.
 */
#include "pairs/pseudomates.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "dozerur/dozerur.h"
#include "pairs/chainfusing.h"
#include "pairs/singlelink.h"
#include "records/distance.h"

namespace lumoro {

namespace {

// Prefix of every error this pass raises.
const std::string step = "pseudo-mate linking";

// The divisor of the sequence test's tolerance, read when a pair reaches
// that test: a pass whose pairs all stop earlier never needs m_mer, so an
// unset or unusable one is no error there.
std::int64_t tolerancedivisor() {
  const Value& m = params().m_mer;
  // Only reached from the loop, so a pass whose pairs all fail earlier tests never needs m_mer.
  if (!m.isint() || m.asint() < 1) {
    throw Error(step + ": the sequence test needs m_mer (-m) as a whole number of at least 1 to form its " +
                "tolerance; m_mer is " + reprtext(m));
  }
  return m.asint();
}

// Clamped cuts of a text, as sequence slicing cuts them.
std::string_view headof(std::string_view s, std::int64_t n) {
  // Clamps n into [0, size]: with size 5, n 8 gives the whole text and n -3 gives an empty one.
  return s.substr(0, static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(s.size()))));
}
std::string_view tailof(std::string_view s, std::int64_t n) {
  const auto size = static_cast<std::int64_t>(s.size());
  // With size 5 and n 2 this is substr(3), the last two letters.
  return s.substr(static_cast<std::size_t>(size - std::clamp<std::int64_t>(n, 0, size)));
}

}  // namespace

bool distancetrue(std::string_view, std::string_view, std::int64_t) { return true; }

stretchcheck choosecheck(const std::string& metric) {
  // The default covers "alignment" and any unrecognised metric text.
  stretchcheck check = dozerur::aligndistance6;
  if (metric == "approximate") check = withindistance;
  if (metric == "alignment") check = dozerur::aligndistance6;
  if (metric == "unconditional") check = distancetrue;
  return check;
}

std::vector<contig*> matepseudo(const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool,
                                const std::vector<sread*>& readpool, std::int64_t nodelength) {
  if (nodepool.size() % 2 != 0) {
    throw Error(step + ": the hit-pair list holds " + std::to_string(nodepool.size()) +
                " entries, not two per pair");
  }
  if (readpool.size() < nodepool.size() / 2) {
    throw Error(step + ": " + std::to_string(nodepool.size() / 2) + " hit pairs need as many pieces, " +
                std::to_string(readpool.size()) + " given");
  }
  for (std::size_t k = 0; k < nodepool.size() / 2; ++k) {
    if (readpool[k] == nullptr) throw Error(step + ": piece " + std::to_string(k) + " is missing");
  }
  const stretchcheck check = choosecheck(params().metric);
  if (params().metric == "unconditional") {
    // For example, c_number 3 and k_mer 31 cap nodelength at 33.
    nodelength = std::min(nodelength, params().c_number + params().k_mer - 1);
  }

  // Must run before the loop so links left by an earlier pass cannot block or stand in for this
  // pass's links.
  freeallends(contigpool, nodelength);
  const std::unordered_set<const contig*> contigset(contigpool.begin(), contigpool.end());
  const std::int64_t k = params().k_mer;
  for (std::size_t i = 0; i + 1 < nodepool.size(); i += 2) {
    const sread& piece = *readpool[i / 2];
    const std::optional<hitcrossing> hc = hitcrossingof(nodepool, i, contigset, step);
    // A span at or above kl would leave no positive gap. With kl 50 and span 40, g is 10.
    if (!hc || hc->span >= piece.kl) continue;
    contig* c1 = hc->c1;
    contig* c2 = hc->c2;
    const crossing x = hc->x;
    const auto len1 = static_cast<std::int64_t>(c1->sequence.size());
    const auto len2 = static_cast<std::int64_t>(c2->sequence.size());
    const std::int64_t cp1 = hc->cp1, cp2 = hc->cp2;
    const std::int64_t g = piece.kl - hc->span;
    // With k 31 and g 10, the two contigs must agree over 21 letters.
    if (!shortensboth(c1, c2, x, g) || !overlapagrees(c1, c2, x, k - g)) continue;

    // The stretches each contig covers, turned to the piece's orientation.
    const std::int64_t h = x.forward1 ? len1 - cp1 : cp1 + k;
    const std::int64_t m = x.forward2 ? cp2 + k : len2 - cp2;
    const std::string_view s = piece.sequence;
    const std::int64_t mmer = tolerancedivisor();
    const std::string_view stretch1 = x.forward1 ? tailof(c1->sequence, len1 - cp1) : tailof(c1->reverse, h);
    // The tolerance uses integer division: h 40 with m_mer 8 allows 5.
    if (!check(stretch1, headof(s, h), h / mmer)) continue;
    const std::string_view stretch2 = headof(x.forward2 ? std::string_view(c2->sequence) : std::string_view(c2->reverse), m);
    // Runs only after the head stretch held.
    if (!check(stretch2, tailof(s, m), m / mmer)) continue;

    joinends(c1, c2, x, g, nodelength);
    storegaptexts(c1, c2, x, lettersbetween(s, x, h, hc->cl2, g - k));
  }
  // `nodelength` doubles as the fuser's no-link distance.
  return fusecontig(contigpool, nodelength);
}

}  // namespace lumoro
