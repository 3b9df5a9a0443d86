#pragma once
// Downloading a certificate's revocation list from its first distribution address and installing it
// in the current user's "CA" store.
#include <cstdint>
#include <string>
#include <vector>

#include "component/certificates/RevogacaoEnderecos.h"
#include "platform/net/HttpClient.h"

namespace qz {

// 1. Rebuilds `enderecos` (lerEnderecosCRL); none usable: -601.
// 2. Parses the first address (its own scheme, host and port are used); malformed: -701.
// 3. Sends a status request (GET, body not read; for a 401 or 407 answer with credentials the body is
//    drained), then the same request a second time; a failed exchange gives the internet error code
//    (-1206 to -1214, -702), the second status other than 200 gives -1201/-1202/-1203/-1204/-1205/-702.
// 4. Downloads the address into the per-user cache (userCache()/crl/<SHA-1 of the address>): a failed
//    exchange gives its internet error code (a body over the size limit -702), another status or a
//    cache file that cannot be written -706.
// 5. Reads the cached file back: missing -708, size unusable -707, unreadable -708.
// 6. Decodes it as DER, else as PEM or bare base64 text, and installs it in the user's "CA" store once
//    its issuer's key has verified it: installed, or the store already holds it or a newer one: 1; no
//    certificate of its issuer in the user's "CA" or "Root" store (nor the certificate itself): -608,
//    nothing installed; not a revocation list, a signature that does not verify, or a store that
//    refuses it: -706.
// `login` and `senha` (Windows-1252) are sent as HTTP basic credentials, to the server and to a proxy
// of the environment, when both are not empty. `opcoes` sets the limits of the exchanges (its own
// credentials are replaced by these). -1 when memory runs out.
std::int32_t baixarCRL(const X509* contexto, const std::string& login, const std::string& senha,
                       std::vector<EndCRL>& enderecos, const net::HttpOptions& opcoes = {});

}  // namespace qz
