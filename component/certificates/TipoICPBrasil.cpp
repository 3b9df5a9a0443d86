#include "component/certificates/TipoICPBrasil.h"

#include <algorithm>
#include <cstddef>

namespace qz {

int tipoICPBrasil(std::string_view firstPolicyOid) {
  if (firstPolicyOid.empty()) return -1;
  // An identifier of fewer than three arcs has no second-to-last arc under a policy arc.
  if (std::count(firstPolicyOid.begin(), firstPolicyOid.end(), '.') < 2) return -1;

  const std::string_view head = firstPolicyOid.substr(0, firstPolicyOid.rfind('.'));
  const std::size_t dot = head.rfind('.');
  const std::string_view arc = dot == std::string_view::npos ? head : head.substr(dot + 1);

  // Leading decimal digits; values past the table's largest are all alike, so reading stops early
  // instead of overflowing.
  long value = 0;
  for (const char c : arc) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 1000) break;
  }
  switch (value) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 101: return 5;
    case 102: return 6;
    case 103: return 7;
    case 104: return 8;
    default: return -1;
  }
}

}  // namespace qz
