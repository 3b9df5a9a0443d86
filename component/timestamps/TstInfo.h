#pragma once
// The content of an RFC 3161 timestamp token (TSTInfo) as the component keeps it, and the walk that
// reads it from its DER encoding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qz {

// The hash algorithms a message imprint may use.
enum class AlgoritmoImprint { Sha1, Sha256, Sha384, Sha512 };

// The dotted object identifier and the digest length in bytes of an imprint algorithm.
const char* oidDoAlgoritmo(AlgoritmoImprint algoritmo) noexcept;
std::size_t tamanhoDoHash(AlgoritmoImprint algoritmo) noexcept;

struct TstInfo {
  std::uint8_t versao = 0;                           // version
  std::string politica;                              // policy, dotted text
  AlgoritmoImprint algoritmoHash = AlgoritmoImprint::Sha1;  // messageImprint.hashAlgorithm
  std::vector<std::uint8_t> hashTsa;                 // messageImprint.hashedMessage, at its algorithm's length
  std::uint32_t numeroSerial = 0;                    // serialNumber: the low 32 bits of its value (0 for empty content)
  std::string dataGeracao;                           // genTime, the characters as they stand
  // accuracy components, the low 32 bits of each; none when the token does not carry it
  std::optional<std::int32_t> accuracySegundos;
  std::optional<std::int32_t> accuracyMilisegundos;
  std::optional<std::int32_t> accuracyMicrosegundos;
  bool ordering = false;                             // ordering (DEFAULT FALSE): true when its byte is not 0
  std::optional<std::int32_t> nonce;                 // nonce, the low 32 bits; none when absent

  // hashTsa as upper-case hex text, two digits a byte.
  std::string hashTsaTexto() const;
};

inline constexpr std::int32_t kTstInfoLido = 1;
inline constexpr std::int32_t kTstInfoInvalido = -30035;

// Policy identifiers and generation times longer than this many content bytes are not accepted.
inline constexpr std::size_t kTstInfoMaxTexto = 100;

// Walks `conteudo` as a TSTInfo into `destino`: kTstInfoLido, or kTstInfoInvalido when the bytes are
// not a TSTInfo of the expected shape (then `destino` is left as it was). Every element must lie
// wholly within the bytes given, the TSTInfo SEQUENCE included; bytes after the SEQUENCE are ignored.
//   version INTEGER (one content byte), policy OBJECT IDENTIFIER,
//   messageImprint { AlgorithmIdentifier of SHA-1/256/384/512, NULL parameters or none;
//                    OCTET STRING of that algorithm's digest length },
//   serialNumber INTEGER, genTime GeneralizedTime,
//   accuracy { seconds INTEGER, millis [0], micros [1], each optional } optional,
//   ordering BOOLEAN (one content byte) optional, nonce INTEGER optional,
//   tsa [0] { [4] directoryName } optional, extensions [1] optional (the first extension must not
//   carry a critical flag); whatever follows inside the SEQUENCE is ignored.
std::int32_t lerTstInfo(std::span<const std::uint8_t> conteudo, TstInfo& destino);

}  // namespace qz
