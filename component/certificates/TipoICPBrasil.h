#pragma once
// Certificate type of an ICP-Brasil certificate, told by its first certificate policy identifier.
#include <string_view>

namespace qz {

// Classifies the first policy identifier by its second-to-last arc: 1 to 4 give 1 to 4 (types A1 to
// A4), 101 to 104 give 5 to 8 (types S1 to S4); any other arc, an empty identifier (no policy) or an
// identifier of fewer than three arcs gives -1. The arc is read as its leading decimal digits (none
// read as 0, so "2.16.x.1" gives -1).
int tipoICPBrasil(std::string_view firstPolicyOid);

}  // namespace qz
