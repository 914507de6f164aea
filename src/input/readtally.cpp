/*
 * Adds up the tallies of several libraries and turns a tally into the warning about dropped reads
 * or the sentence for an empty run. Both texts name the reasons through reasons(), which lists
 * only the nonzero counts, in a fixed order.
 */
#include "input/readtally.h"

#include <vector>

#include "control/output.h"
#include "control/parameters.h"

namespace lumoro {

readtally& readtally::operator+=(const readtally& o) {
  records += o.records;
  kept += o.kept;
  otherletters += o.otherletters;
  tooshort += o.tooshort;
  matewent += o.matewent;
  missingcolour += o.missingcolour;
  nomate += o.nomate;
  // Only the first nonempty stop and looks texts are kept, so a sum reports the first library that
  // set one.
  if (stop.empty()) stop = o.stop;
  if (looks.empty()) looks = o.looks;
  return *this;
}

namespace {

std::string kmerlength() { return "(" + std::to_string(params().k_mer) + ")"; }

// The reasons that occur, as "N <reason>" items joined by ", ".
std::string reasons(const readtally& t) {
  std::vector<std::string> items;
  auto add = [&](std::int64_t n, const std::string& why) {
    if (n > 0) items.push_back(std::to_string(n) + " " + why);
  };
  add(t.otherletters, "with letters other than A, C, G, T");
  add(t.tooshort, "no longer than the k-mer length " + kmerlength());
  add(t.missingcolour, "with a missing colour (\".\")");
  add(t.matewent, "whose mate was dropped");
  add(t.nomate, "without a mate of the same name");
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Example: three items a, b, c give "a, b and c", and two give "a and b".
    if (i > 0) s += i + 1 == items.size() ? " and " : ", ";
    s += items[i];
  }
  return s;
}

std::string plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void warndropped(const std::string& library, const readtally& t) {
  // When no read was dropped, nothing is written, even if no record was read.
  if (t.dropped() == 0) return;
  out().warn(library + ": " + plural(t.records, "record", "records") + " read, " +
             plural(t.kept, "read", "reads") + " kept; dropped: " + reasons(t) + ".");
}

std::string whyempty(const readtally& t) {
  const std::string none = "No read was kept: ";
  if (t.records == 0) return none + "the read files hold no record.";
  // A single reason is named when it accounts for every dropped read. Otherwise the last line
  // lists all the counts that occur.
  if (t.dropped() == t.otherletters)
    return none + "every read holds a letter other than A, C, G, T.";
  if (t.dropped() == t.tooshort)
    return none + "no read is longer than the k-mer length " + kmerlength() +
           "; retry with a smaller -k.";
  if (t.dropped() == t.missingcolour)
    return none + "every read holds a missing colour (\".\").";
  return none + "of " + plural(t.records, "record", "records") + ", " + reasons(t) + ".";
}

}  // namespace lumoro
