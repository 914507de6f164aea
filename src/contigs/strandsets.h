#pragma once
// The contig-set passes of the strand-specific pipelines: the same five
// numbered sets as the default pipeline's passes (contigsets.h) on the contig
// pool alone, with these differences: a homogeneousparameter of -1 becomes
// 0.4 (for the rest of the run); there is no bubble removal, no reference
// mapping and nothing on the console; the third set (fourceremove with
// rlparameter and rwparameter, then the isolated-contig filter) runs in every
// call and announces itself as "third contig set: remove tips and erroneous
// connections". Every line goes to the progress log. Written once for both
// contig kinds: `scontig` pools (strand-specific pipeline) and node-contig
// pools (strand-specific k-mer object pipeline).
//
// Cost: the sum of the called passes. Throws Error before printing anything
// when m_mer or i_mer is not an integer (the strand-specific drivers derive
// neither).
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

std::vector<scontig*> assemblecontigtrans(const std::vector<scontig*>& contigpool);
std::vector<contig*> assemblecontigtrans(const std::vector<contig*>& contigpool);

}  // namespace lumoro
