#pragma once

// The API description that answers "kel.initialise": every class of the script API with its
// property rows, from which the movie side builds its kel object tree.

#include <string>
#include <vector>

#include "core/bridge/platform_services.h"

namespace keltarn {

// `moduleNames` are the registered module names in registry order (each with the "kel."
// prefix); those below kel.Extensions add their own entries. Values that depend on the system
// (program folder and file name, screen size, special folders) are read from `system` now.
std::u16string buildApiDescription(const std::vector<std::u16string>& moduleNames, const SystemInfo& system);

}  // namespace keltarn
