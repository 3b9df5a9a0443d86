#pragma once
// The tests a revocation list passes before it judges a certificate, and the judgement itself.
#include <cstdint>
#include <ctime>

#include "component/certificates/RevogacaoEstado.h"
#include "platform/crypt/OpenSslHandles.h"

namespace qz::revogacao {

// The list's time validity at `instante`: -703 before its thisUpdate, -704 after its nextUpdate
// (a list without nextUpdate never expires), 1 otherwise. A malformed thisUpdate counts as not yet
// valid and a malformed nextUpdate as expired.
std::int32_t validadeTemporal(const X509_CRL* lista, std::time_t instante);

// The list's scope covers the certificate: no issuing distribution point extension, or one whose
// restrictions admit it (only user certificates / only CA certificates as the certificate is, never
// attribute certificates only, and a distribution point name that is one of the certificate's own
// distribution point names). An undecodable or repeated extension admits nothing.
bool listaValidaParaCertificado(const X509_CRL* lista, const X509* certificado);

// The list's issuer name and the certificate's issuer name are the same encoded bytes.
bool mesmoEmissor(const X509_CRL* lista, const X509* certificado);

// 1 when the certificate's serial number is not listed. When it is: the entry's revocation instant
// goes to estado.dataRevogacao, the last byte of each reason-code extension of the entry to
// estado.motivoRevogacao (two upper-case hex digits), and the result is -901.
std::int32_t testarRevogacao(const X509* certificado, const X509_CRL* lista, EstadoRevogacao& estado);

}  // namespace qz::revogacao
