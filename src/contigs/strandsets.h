#pragma once
// The contig-set passes of the strand-specific pipelines: the same five
// numbered sets as the default pipeline's passes (contigsets.h) on the contig
// pool alone, with these differences: a homogeneousparameter of -1 becomes
// 0.4 (for the rest of the run); there is no bubble removal, no reference
// mapping and nothing on the console; the third set (fourceremove with
// rlparameter and rwparameter, then the isolated-contig filter) runs in every
// call and announces itself as "third contig set: remove tips and erroneous
// connections". Every line goes to the progress log.
//
// Cost: the sum of the called passes. Throws Error before printing anything
// when m_mer or i_mer is not an integer (the strand-specific drivers derive
// neither).
#include <vector>

#include "records/scontig.h"

namespace lumoro {

std::vector<scontig*> assemblecontigtrans(const std::vector<scontig*>& contigpool);

}  // namespace lumoro
