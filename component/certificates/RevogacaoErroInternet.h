#pragma once
// How the outcome of an HTTP exchange becomes a result code of the download.
#include <cstdint>

#include "platform/net/NetError.h"

namespace qz::revogacao {

// A failed exchange: timeout -1207, cannot connect -1206, malformed address -1208, connection
// aborted -1212, reset -1213, client certificate needed -1211, invalid server response -1210,
// redirect not followed -1209, internal -1214; anything else (a body over the size limit among
// them) -702. NetError::None gives 1.
std::int32_t codigoErroInternet(net::NetError erro);

// The final HTTP status: 200 gives 1; 401 -1201, 403 -1204, 404 -1205, 407 -1202, 500 -1203; any other -702.
std::int32_t codigoStatusHttp(long status);

}  // namespace qz::revogacao
