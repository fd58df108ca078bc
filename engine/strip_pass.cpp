#include "engine/strip_pass.h"

namespace ombrix {

StripPass::StripPass(const TagSetup& setup) : filter_(setup) {}

}  // namespace ombrix
