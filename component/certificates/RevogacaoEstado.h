#pragma once
// What a certificate keeps about its revocation: the list associated with it and, once a check has
// found it revoked, the revocation instant and reason.
#include <memory>
#include <optional>
#include <string>

#include "component/crl/DataHoraUtc.h"
#include "component/crl/ZovX509CRL.h"

namespace qz {

struct EstadoRevogacao {
  std::unique_ptr<ZovX509CRL> lcr;           // the list associated with the certificate, or none
  std::optional<DataHoraUtc> dataRevogacao;  // set when a check finds the certificate revoked
  std::string motivoRevogacao;               // the reason code as two upper-case hex digits ("01")

  // The revocation date as the system short date-time text, or the empty text.
  std::string dataRevogacaoTexto() const { return dataRevogacao ? dataRevogacao->texto() : std::string(); }
};

}  // namespace qz
