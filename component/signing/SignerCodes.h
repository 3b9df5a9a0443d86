#pragma once
// The status codes of the signing engine: 1 for success, these for failures.
#include <cstdint>

namespace qz::codigoassinatura {

inline constexpr std::int32_t kSucesso = 1;
inline constexpr std::int32_t kMemoria = -1;                  // memory could not be obtained
inline constexpr std::int32_t kRepositorioNaoAbre = -201;     // a personal store ("my") does not open
inline constexpr std::int32_t kArquivoIlegivel = -401;        // a path is empty or its file cannot be read
inline constexpr std::int32_t kFalhaCadeia = -709;            // the signer's chain could not be built
inline constexpr std::int32_t kHexInvalido = -801;            // the thumbprint is not hex text
inline constexpr std::int32_t kArquivoVazio = -30003;         // the file is empty or its size cannot be read
inline constexpr std::int32_t kCertificadoNaoEncontrado = -30005;  // thumbprint empty, not 40 characters, or not found
inline constexpr std::int32_t kChaveInutilizavel = -30006;    // the certificate's private key cannot sign
inline constexpr std::int32_t kFalhaMensagem = -30007;        // the message could not be made or decoded
inline constexpr std::int32_t kFalhaGravacao = -30016;        // the output file could not be written
inline constexpr std::int32_t kFalhaAtributo = -30023;        // an authenticated attribute could not be encoded
inline constexpr std::int32_t kNomeProvedor = -30024;         // the key's container or provider name is not narrow text
inline constexpr std::int32_t kTextoVazio = -30025;           // the text to sign is empty
inline constexpr std::int32_t kDataInvalida = -30026;         // setDataHora: a date or time that cannot be used
inline constexpr std::int32_t kFormatoInvalido = -30027;      // a memory format other than 0 or 1
inline constexpr std::int32_t kSemChavePrivada = -30032;      // the store holds no private key for the certificate
inline constexpr std::int32_t kChaveNaoAbre = -30039;         // the private key cannot be opened (co-signatures)
inline constexpr std::int32_t kOriginalHexInvalido = -30040;  // detached content in format 0 is not hex text
inline constexpr std::int32_t kOriginalBase64Invalido = -30041;  // detached content in format 1 is not base64 text
inline constexpr std::int32_t kOriginalCurto = -30042;        // detached content in format 0 is shorter than 2 characters

}  // namespace qz::codigoassinatura
