#pragma once
// The support tool: prints every stored preference as one JSON object, decrypting the two
// encrypted balances, and names on standard error the stores moved aside as damaged. It only
// reads and changes no file; a missing database prints {}, an unreadable one (a directory in
// its place included) is an error with status 1.

#include <iosfwd>

#include "options.h"

namespace pondrel {

int runPrefsDump(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace pondrel
