#pragma once
// The support tool: prints every stored preference as one JSON object, decrypting the two
// encrypted balances. It only reads; a missing database prints {}.

#include <iosfwd>

#include "options.h"

namespace pondrel {

int runPrefsDump(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace pondrel
