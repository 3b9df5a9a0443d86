#pragma once
// The component's model of one X.509 certificate: the decoded certificate and everything read from
// it when it loads, plus what later operations add (the verification date text, the download
// credentials, the associated revocation list and revocation data, the chain elements).
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component/certificates/CadeiaCertificacao.h"
#include "component/certificates/DadosTitular.h"
#include "component/certificates/RegistrosCertificado.h"
#include "component/certificates/Revogacao.h"
#include "component/certificates/ZovX509Assunto.h"
#include "component/certificates/ZovX509Emissor.h"
#include "component/crl/DataHoraUtc.h"
#include "component/crl/ZovX509AuthorityKeyIdentifier.h"
#include "component/crl/ZovX509CRL.h"
#include "platform/crypt/OpenSslHandles.h"

namespace qz {

class Certificate {
 public:
  // How the constructor's text is read.
  enum Modo : std::int32_t { PorThumbprint = 0, PorBase64 = 1 };

  // From a text: a thumbprint looked up in the stores (modo 0) or a base64 DER certificate (modo 1).
  // Anything that does not give a certificate leaves the model without context.
  Certificate(const std::string& valor, std::int32_t modo);
  // From a certificate the caller hands over (may be null).
  explicit Certificate(crypt::X509Ptr contexto);
  virtual ~Certificate();
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;

  X509* contexto() const { return contexto_.get(); }

  // Loaded fields.
  const std::string& idCertificado() const { return idCertificado_; }
  const std::string& rfc822Name() const { return rfc822Name_; }
  const std::string& numeroSerial() const { return numeroSerial_; }
  const std::string& dataInicio() const { return dataInicio_; }
  const std::string& dataTermino() const { return dataTermino_; }
  const ZovX509Assunto* assunto() const { return assunto_.get(); }
  const ZovX509Emissor* emissor() const { return emissor_.get(); }
  const DadosTitular& dadosTitular() const { return dadosTitular_; }
  const std::optional<RestricaoBasica>& restricaoBasica() const { return restricaoBasica_; }
  const ZovX509AuthorityKeyIdentifier* identificadorAutoridade() const { return identificadorAutoridade_.get(); }
  const std::vector<Extensao>& extensoes() const { return extensoes_; }
  const std::vector<UsoChave>& usosChave() const { return usosChave_; }
  const std::vector<Finalidade>& finalidades() const { return finalidades_; }
  const std::vector<UsoExtendidoChave>& usosExtendidosChave() const { return usosExtendidosChave_; }

  // Settable texts; each setter answers 1.
  std::int32_t setDataVerifica(std::string texto);
  std::int32_t setLoginProxy(std::string texto);
  std::int32_t setSenhaProxy(std::string texto);
  const std::string& dataVerifica() const { return dataVerifica_; }
  const std::string& loginProxy() const { return loginProxy_; }
  const std::string& senhaProxy() const { return senhaProxy_; }

  // 1, or -202 (no certificate), -902 (before its validity), -903 (after it), -605 (dates not comparable).
  std::int32_t verificarValidade() const;
  // 1 when the private key of the certificate can be had from the user's or the machine's personal store.
  std::int32_t existeChavePrivada() const;
  // 1 when subject and issuer are the same name and the certificate's own key verifies its signature.
  std::int32_t isAutoAssinada() const;
  std::int32_t isAC() const { return restricaoBasica_ ? restricaoBasica_->isAC : 0; }
  std::int32_t isRestricaoCaminho() const { return restricaoBasica_ ? restricaoBasica_->restricaoCaminho : 0; }
  std::int32_t getTamanhoRestricaoCaminho() const {
    return restricaoBasica_ ? restricaoBasica_->tamanhoRestricaoCaminho : 0;
  }
  std::string getHashIdentificadorAutoridade() const {
    return identificadorAutoridade_ ? identificadorAutoridade_->identificador() : std::string();
  }
  // -202 without certificate; -502 when there is no desktop session or no viewer can be started; 1.
  std::int32_t mostrarCertificado() const;

  // Policies, decoded on each request: the count, or -202 without certificate, -611 without (decodable)
  // policies; the identifier and practice-statement address of policy `posicao`, or the empty text.
  std::int32_t getCountPoliticas() const;
  std::string getPoliticaOID(std::int32_t posicao) const;
  std::string getPoliticaCPS(std::int32_t posicao) const;
  // The ICP-Brasil certificate type (1 to 8) of the first policy, or -1.
  std::int32_t getTipoICPBrasil() const;

  // Builds the chain at the verification date: its trust error bits (0 = clean) or -1, -202, -709, -30026.
  std::int32_t verificarCadeiaCertificacao();
  const std::vector<CertificadosCadeia>& cadeia() const { return cadeia_; }

  // Revocation: distribution-point addresses, download, the issuer's installed list, an offered list,
  // the revocation check, and what a check found.
  const std::vector<EndCRL>& enderecosCRL() const { return enderecosCRL_; }
  std::int32_t baixarCRL();
  std::int32_t existeCRL() const;
  std::int32_t setCRL(const ZovX509CRL& oferecida);
  std::int32_t verificarCRL();
  const ZovX509CRL* lcr() const { return revogacao_.lcr.get(); }
  const std::string& motivoRevogacao() const { return revogacao_.motivoRevogacao; }
  // The revocation date as system short date-time text; empty when no check found the certificate revoked.
  std::string dataRevogacaoTexto() const { return revogacao_.dataRevogacaoTexto(); }
  // The validity check, then the revocation check: 1, or the first negative result.
  std::int32_t status();

  // The DER encoding; empty without certificate.
  std::vector<std::uint8_t> der() const;

 private:
  void carregar();

  crypt::X509Ptr contexto_;
  std::string idCertificado_;
  std::string rfc822Name_;
  std::string dataVerifica_;
  std::string senhaProxy_;
  std::string loginProxy_;
  DadosTitular dadosTitular_;
  std::string numeroSerial_;
  std::string dataInicio_;
  std::string dataTermino_;
  std::optional<RestricaoBasica> restricaoBasica_;
  std::unique_ptr<ZovX509AuthorityKeyIdentifier> identificadorAutoridade_;
  std::unique_ptr<ZovX509Assunto> assunto_;
  std::unique_ptr<ZovX509Emissor> emissor_;
  std::vector<Finalidade> finalidades_;
  std::vector<UsoChave> usosChave_;
  std::vector<UsoExtendidoChave> usosExtendidosChave_;
  std::vector<Extensao> extensoes_;
  std::vector<EndCRL> enderecosCRL_;
  std::vector<CertificadosCadeia> cadeia_;
  EstadoRevogacao revogacao_;
};

}  // namespace qz
