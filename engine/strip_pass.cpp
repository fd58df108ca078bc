#include "engine/strip_pass.h"

namespace ombrix {

StripPass::StripPass(const TagSet& removeSet, const std::vector<std::string>& emptyNames)
    : filter_(removeSet, emptyNames) {}

StripPass::StripPass(const TagSetup& setup) : filter_(setup) {}

}  // namespace ombrix
