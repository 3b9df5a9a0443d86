#pragma once
// Checking a revocation list's signature against its issuer and installing it in the current user's
// "CA" store. The store keeps one list per issuer name and only accepts a newer one, so a list goes
// in only after its issuer's key has verified it: otherwise a forged list with a far-future date
// would shut the genuine ones out.
#include "platform/crypt/OpenSslHandles.h"

namespace qz::revogacao {

enum class AssinaturaCRL {
  Valida,              // an issuer's key verifies the list
  Invalida,            // issuer certificates were found, and none of their keys verifies the list
  EmissorDesconhecido  // no certificate of the list's issuer name is at hand
};

// The issuer candidates are the certificates of the user's "CA" and "Root" stores whose subject is the
// list's issuer name, and `certificado` itself (when given) when its subject is that name.
AssinaturaCRL verificarAssinaturaCRL(const X509_CRL* lista, const X509* certificado);

enum class ResultadoInstalacao {
  Instalada,            // added (it replaced older lists of its issuer, if any)
  JaExistia,            // the store holds this list or a newer one of the same issuer
  EmissorDesconhecido,  // not added: its signature cannot be checked
  AssinaturaInvalida,   // not added: its signature does not verify
  Falhou,               // not added: the store refused the list or could not be written
};

ResultadoInstalacao instalarCRL(const X509_CRL* lista, const X509* certificado);

}  // namespace qz::revogacao
