/*
 * Builds a strip pass from the setup's lists, with its hand-out threshold.
 */
#include "engine/strip_pass.h"

namespace ombrix {

StripPass::StripPass(const TagSetup& setup, std::size_t handOutAt) : filter_(setup), handOutAt_(handOutAt) {}

}  // namespace ombrix
