/*
 * Builds a slot contig from its node list and text, computing its integer sum, its mean weight and
 * its reverse. It turns the contig about in place and makes gap slots on demand. Extension to
 * either side is handed to the shared extendside template, with the side given as its second
 * template argument.
 */
#include "records/scontig.h"

#include <utility>

#include "control/errors.h"
#include "control/texts.h"
#include "records/extension.h"
#include "records/reverse.h"

namespace lumoro {

scontig::scontig(std::shared_ptr<slotlist> nl, std::string seq) : sequence(std::move(seq)) {
  // The empty case is refused first, because the mean below divides by the slot count.
  if (!nl || nl->empty()) throw Error("contig with no node slot: " + quotedinput(sequence));
  // Weights come from files; a sum past the 64-bit range would be undefined,
  // and a negative weight makes no coverage.
  std::int64_t total = 0;
  for (const nodeslot* s : *nl) {
    if (s->weight < 0)
      throw Error("contig " + quotedinput(sequence) + " has a node slot of negative weight " +
                  std::to_string(s->weight));
    // This checks each addition as it is made, so a total past the 64-bit range is refused instead
    // of wrapping.
    if (__builtin_add_overflow(total, s->weight, &total))
      throw Error("the node weights of contig " + quotedinput(sequence) +
                  " add up past the 64-bit range");
  }
  sum = Value(static_cast<long long>(total));
  // For example, slot weights 3, 4 and 5 give sum 12 and weight 4.0.
  weight = static_cast<double>(total) / static_cast<double>(nl->size());
  // The list is moved only after the loop and the mean, both of which still read it through nl.
  nodelist = std::move(nl);
  // The reverse is taken after sequence is set; a letter without a complement throws here.
  reverse = getreverse();
}

std::string scontig::getreverse() const { return lumoro::getreverse(sequence); }

void scontig::flick() {
  swap(sequence, reverse);
  nodelist->reverse();
}

nodeslot* scontig::makegap() {
  // The arena is made on the first gap request, so contigs that never make a gap hold none.
  if (!gapslots) gapslots = std::make_unique<arena<nodeslot>>();
  return gapslots->make();
}

std::optional<std::pair<scontig*, bool>> scontig::extendnext(scontig* current, bool samedirection,
                                                             std::int64_t distance) {
  return detail::extendside<scontig, true>(*this, current, samedirection, distance);
}

std::optional<std::pair<scontig*, bool>> scontig::extendpre(scontig* current, bool samedirection,
                                                            std::int64_t distance) {
  return detail::extendside<scontig, false>(*this, current, samedirection, distance);
}

}  // namespace lumoro
