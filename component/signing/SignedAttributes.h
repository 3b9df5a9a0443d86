#pragma once
// The authenticated attributes a signature carries besides content type and message digest, encoded
// before the message is made:
//   1.3.6.1.4.1.311.88.2.1  document name   OCTET STRING of the text, each byte widened to a 16-bit
//                                           little-endian unit (file signatures only)
//   1.2.840.113549.1.9.5    signing time    UTCTime YYMMDDHHMMSSZ (always)
//   1.3.6.1.4.1.311.88.2.2  description     as the document name (only when not empty)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

inline constexpr const char* kOidNomeDocumento = "1.3.6.1.4.1.311.88.2.1";
inline constexpr const char* kOidDescricao = "1.3.6.1.4.1.311.88.2.2";

// The content of a text attribute: byte b of the Windows-1252 text gives the units b, 0.
std::vector<std::uint8_t> valorAtributoTexto(std::string_view ansi);

struct AtributosCodificados {
  crypt::Asn1OctetStringPtr nomeDocumento;  // null: not carried
  crypt::Asn1TimePtr dataHora;              // a UTCTime
  crypt::Asn1OctetStringPtr descricao;      // null: not carried
};

// Encodes the attributes: the document name when given, the signing time (seconds since 1970 UTC;
// milliseconds are not carried), the description when not empty. 1, or -30023 when a value cannot be
// encoded (a time outside 1950-2049 has no UTCTime).
std::int32_t codificarAtributos(const std::optional<std::string>& nomeDocumento, std::int64_t segundosUtc,
                                const std::string& descricao, AtributosCodificados& out);

// Hands the attributes to the signer in their order: document name, signing time, description.
bool adicionarAtributos(CMS_SignerInfo* signer, const AtributosCodificados& atributos);

}  // namespace qz
