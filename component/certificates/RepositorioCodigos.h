/*
 * Status codes shared by Repositorio, lerArquivo and the import walk. 1 is success, 0 is only the
 * smart card check's no-card answer, and every failure is negative.
 */
#pragma once
// The statuses of the certificate repository.
#include <cstdint>

namespace qz::repositorio {

inline constexpr std::int32_t kSucesso = 1;
inline constexpr std::int32_t kSemCartao = 0;
inline constexpr std::int32_t kSemMemoria = -1;
inline constexpr std::int32_t kArmazemNaoAbre = -201;
inline constexpr std::int32_t kArquivoIlegivel = -401;
inline constexpr std::int32_t kRegistroSemFechamento = -402;
inline constexpr std::int32_t kHexInvalido = -801;
inline constexpr std::int32_t kBase64Vazio = -804;
inline constexpr std::int32_t kCertificadoRecusado = -1001;
// Returned for a record type other than root, ca or normal.
inline constexpr std::int32_t kTipoArmazemInvalido = -1101;
inline constexpr std::int32_t kSemArmazem = -30031;

}  // namespace qz::repositorio
