/*
 * Result codes shared by the revocation operations. 1 is the only success value and every other
 * code is negative, mostly grouped by hundreds: -2xx for stores and certificate, -6xx for
 * addresses and issuer, -7xx for download and list validity, -901 for revoked, and -12xx for HTTP
 * outcomes.
 */
#pragma once
// Result codes of the revocation operations of a certificate.
#include <cstdint>

namespace qz::revogacao {

inline constexpr std::int32_t kSucesso = 1;
inline constexpr std::int32_t kSemMemoria = -1;
inline constexpr std::int32_t kRepositorioNaoAbre = -201;
inline constexpr std::int32_t kSemCertificado = -202;
inline constexpr std::int32_t kSemEnderecoCRL = -601;
inline constexpr std::int32_t kEmissorNaoEncontrado = -608;
inline constexpr std::int32_t kEnderecoInvalido = -701;
inline constexpr std::int32_t kErroInternet = -702;
inline constexpr std::int32_t kCrlAindaNaoValida = -703;
inline constexpr std::int32_t kCrlExpirada = -704;
inline constexpr std::int32_t kSemCRL = -705;
inline constexpr std::int32_t kFalhaDownload = -706;
inline constexpr std::int32_t kTamanhoIndisponivel = -707;
inline constexpr std::int32_t kArquivoNaoAbre = -708;
inline constexpr std::int32_t kCrlDeOutroCertificado = -710;
// testarRevogacao answers kRevogado when the certificate's serial number is listed; the revocation
// details then sit in EstadoRevogacao.
inline constexpr std::int32_t kRevogado = -901;
// The HTTP constants run in the status order 401, 407, 500, 403, 404, not in numeric order.
// codigoStatusHttp picks each one by its status.
inline constexpr std::int32_t kHttp401 = -1201;
inline constexpr std::int32_t kHttp407 = -1202;
inline constexpr std::int32_t kHttp500 = -1203;
inline constexpr std::int32_t kHttp403 = -1204;
inline constexpr std::int32_t kHttp404 = -1205;
inline constexpr std::int32_t kNaoConecta = -1206;
inline constexpr std::int32_t kTempoEsgotado = -1207;
inline constexpr std::int32_t kUrlInvalida = -1208;
inline constexpr std::int32_t kRedirecionamento = -1209;
inline constexpr std::int32_t kRespostaInvalida = -1210;
inline constexpr std::int32_t kCertificadoClienteExigido = -1211;
inline constexpr std::int32_t kConexaoInterrompida = -1212;
inline constexpr std::int32_t kConexaoReiniciada = -1213;
inline constexpr std::int32_t kErroInterno = -1214;
inline constexpr std::int32_t kDataInvalida = -30026;

}  // namespace qz::revogacao
