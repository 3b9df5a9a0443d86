#pragma once
// Appending a timestamp token to one signer of a CMS signed-data file without re-encoding anything
// else: the DER is spliced. Only the length octets of the enclosing elements (ContentInfo, its [0],
// SignedData, signerInfos, the SignerInfo) grow; every other byte, the signed attributes, the
// certificates, the lists and the content among them, stays as it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qz::demo {

// The signature value of signer `indice`; no value (and `erro` set) when the bytes are not a
// definite-length signed-data message with that signer.
std::optional<std::vector<std::uint8_t>> valorDaAssinatura(std::span<const std::uint8_t> cms, std::size_t indice,
                                                           std::string& erro);

// `cms` with the attribute { id-aa-timeStampToken (1.2.840.113549.1.9.16.2.14), SET { token } }
// appended to the unsigned attributes of signer `indice` (which are created when absent).
std::optional<std::vector<std::uint8_t>> anexarCarimbo(std::span<const std::uint8_t> cms, std::size_t indice,
                                                       std::span<const std::uint8_t> token, std::string& erro);

}  // namespace qz::demo
