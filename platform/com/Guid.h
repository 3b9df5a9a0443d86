#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/ComTypes.h"

namespace qz::com {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex, as the registry writes identifiers.
std::string guidToString(const GUID& g);

// Reads the braced form (braces optional, either case of hex); no value for anything else.
std::optional<GUID> guidFromString(std::string_view text);

}  // namespace qz::com
