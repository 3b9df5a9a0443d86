/*
 * Builds an in-memory demonstration certificate hierarchy: a self-signed root, an intermediate
 * issued by it, two e-CPF style end-entity certificates and a timestamping certificate issued by
 * the intermediate, and one CRL each for the root and the intermediate. A Pedido describes one
 * certificate. emitir turns it into a signed X509, taking extensions from OpenSSL configuration
 * texts, an optional single policy, and a subjectAltName assembled by hand. Each Pedido points at
 * its issuer's CertificadoComChave, so criarHierarquia must issue each authority before anything
 * it signs. Every failure clears the OpenSSL error queue and throws std::runtime_error through
 * falhar.
 */
#include "tools/demo/HierarquiaDemonstracao.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qz::demo {
namespace {

using crypt::X509Ptr;
using crypt::EvpPkeyPtr;

// The "URI:" prefix is the OpenSSL configuration syntax for a crlDistributionPoints entry.
constexpr const char* kUrlLcrRaiz = "URI:http://lcr.demonstracao.quorzel.invalid/ac-raiz-demonstracao-quorzel.crl";
constexpr const char* kUrlLcr = "URI:http://lcr.demonstracao.quorzel.invalid/ac-demonstracao-quorzel.crl";
constexpr const char* kOuInstituto = "Instituto de Demonstração Quorzel - IDQ";

// One day in seconds (86400), the unit used for every validity offset.
constexpr long kDia = 24L * 60 * 60;

[[noreturn]] void falhar(const std::string& oQue) {
  ERR_clear_error();
  throw std::runtime_error(oQue);
}

using Nome = std::vector<std::pair<const char*, std::string>>;

struct OtherName {
  const char* oid;
  std::string texto;  // written as an OCTET STRING, as ICP-Brasil certificates carry them
};

// What one certificate holds; the extensions are OpenSSL configuration texts by NID.
struct Pedido {
  Nome nome;
  const EVP_PKEY* chave = nullptr;
  const CertificadoComChave* emissor = nullptr;  // null: self-signed
  // Counted from now, so -kDia puts notBefore one day in the past.
  long inicio = -kDia;                           // seconds from now
  long validade = 365 * kDia;                    // seconds from the start
  std::vector<std::pair<int, const char*>> extensoes;
  const char* politica = nullptr;  // certificatePolicies with this one policy, no qualifiers
  std::vector<OtherName> otherNames;
  std::string email;
};

// Appends each field in order as its own RDN, so the repeated OU entries keep the order they are
// listed in. UTF-8 input lets accented values be written.
crypt::X509NamePtr montarNome(const Nome& campos) {
  crypt::X509NamePtr nome(X509_NAME_new());
  if (!nome) falhar("sem memória para um nome");
  for (const auto& [campo, valor] : campos) {
    if (X509_NAME_add_entry_by_txt(nome.get(), campo, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(valor.data()),
                                   static_cast<int>(valor.size()), -1, 0) != 1)
      falhar(std::string("o campo ") + campo + " do nome não pôde ser escrito");
  }
  return nome;
}

// Parsing with the prepared context lets "hash" and "keyid:always" take the key identifiers from
// the subject and issuer set in it.
void acrescentarExtensao(X509* certificado, X509V3_CTX* contexto, int nid, const char* valor) {
  crypt::X509ExtensionPtr extensao(X509V3_EXT_conf_nid(nullptr, contexto, nid, valor));
  if (!extensao || X509_add_ext(certificado, extensao.get(), -1) != 1)
    falhar(std::string("a extensão ") + OBJ_nid2sn(nid) + " não pôde ser escrita");
}

// Each otherName becomes an OCTET STRING under its OID, and a non-empty email becomes an
// rfc822Name. The extension is added as non-critical.
void acrescentarNomeAlternativo(X509* certificado, const std::vector<OtherName>& otherNames, const std::string& email) {
  crypt::GeneralNamesPtr nomes(sk_GENERAL_NAME_new_null());
  if (!nomes) falhar("sem memória para o nome alternativo");
  for (const auto& outro : otherNames) {
    crypt::Asn1ObjectPtr oid(OBJ_txt2obj(outro.oid, 1));
    crypt::Asn1OctetStringPtr octetos(ASN1_OCTET_STRING_new());
    crypt::Asn1TypePtr valor(ASN1_TYPE_new());
    GENERAL_NAME* nome = GENERAL_NAME_new();
    if (!oid || !octetos || !valor || nome == nullptr ||
        ASN1_OCTET_STRING_set(octetos.get(), reinterpret_cast<const unsigned char*>(outro.texto.data()),
                              static_cast<int>(outro.texto.size())) != 1) {
      GENERAL_NAME_free(nome);
      falhar("o nome alternativo não pôde ser montado");
    }
    // ASN1_TYPE_set takes the octet string, so it is released from its smart pointer first.
    ASN1_TYPE_set(valor.get(), V_ASN1_OCTET_STRING, octetos.release());
    if (GENERAL_NAME_set0_othername(nome, oid.get(), valor.get()) != 1) {
      GENERAL_NAME_free(nome);
      falhar("o nome alternativo não pôde ser montado");
    }
    (void)oid.release();
    (void)valor.release();
    if (sk_GENERAL_NAME_push(nomes.get(), nome) <= 0) {
      GENERAL_NAME_free(nome);
      falhar("o nome alternativo não pôde ser montado");
    }
  }
  if (!email.empty()) {
    ASN1_IA5STRING* texto = ASN1_IA5STRING_new();
    GENERAL_NAME* nome = GENERAL_NAME_new();
    if (texto == nullptr || nome == nullptr || ASN1_STRING_set(texto, email.data(), static_cast<int>(email.size())) != 1) {
      ASN1_IA5STRING_free(texto);
      GENERAL_NAME_free(nome);
      falhar("o correio eletrônico do nome alternativo não pôde ser escrito");
    }
    // The name takes ownership of `texto`, so only `nome` is freed on the failure path below.
    GENERAL_NAME_set0_value(nome, GEN_EMAIL, texto);
    if (sk_GENERAL_NAME_push(nomes.get(), nome) <= 0) {
      GENERAL_NAME_free(nome);
      falhar("o nome alternativo não pôde ser montado");
    }
  }
  if (X509_add1_ext_i2d(certificado, NID_subject_alt_name, nomes.get(), 0, X509V3_ADD_DEFAULT) != 1)
    falhar("o nome alternativo não pôde ser escrito");
}

void acrescentarPolitica(X509* certificado, const char* oid) {
  // Builds one POLICYINFO with only a policy OID; once pushed, it belongs to the stack, which
  // `politicas` frees.
  crypt::CertificatePoliciesPtr politicas(sk_POLICYINFO_new_null());
  POLICYINFO* politica = POLICYINFO_new();
  if (!politicas || politica == nullptr || (politica->policyid = OBJ_txt2obj(oid, 1)) == nullptr ||
      sk_POLICYINFO_push(politicas.get(), politica) <= 0) {
    POLICYINFO_free(politica);
    falhar("a política de certificação não pôde ser montada");
  }
  if (X509_add1_ext_i2d(certificado, NID_certificate_policies, politicas.get(), 0, X509V3_ADD_DEFAULT) != 1)
    falhar("a política de certificação não pôde ser escrita");
}

CertificadoComChave emitir(const Pedido& pedido, EvpPkeyPtr chave) {
  X509Ptr certificado(X509_new());
  if (!certificado) falhar("sem memória para um certificado");
  X509* x = certificado.get();
  const auto nome = montarNome(pedido.nome);
  const auto serie = numeroDeSerieAleatorio();
  // With no issuer, the certificate is its own issuer: its own name, its own key for the
  // signature, and itself as the context issuer, so "keyid:always" refers to its own key.
  X509* emissor = pedido.emissor ? pedido.emissor->certificado.get() : x;
  EVP_PKEY* chaveEmissora = pedido.emissor ? pedido.emissor->chave.get() : chave.get();
  // Validity runs from now + inicio to now + inicio + validade. For the root, that is one day ago
  // to 3649 days from now.
  if (X509_set_version(x, X509_VERSION_3) != 1 || X509_set_serialNumber(x, serie.get()) != 1 ||
      X509_set_subject_name(x, nome.get()) != 1 ||
      X509_set_issuer_name(x, pedido.emissor ? X509_get_subject_name(emissor) : nome.get()) != 1 ||
      X509_time_adj_ex(X509_getm_notBefore(x), 0, pedido.inicio, nullptr) == nullptr ||
      X509_time_adj_ex(X509_getm_notAfter(x), 0, pedido.inicio + pedido.validade, nullptr) == nullptr ||
      X509_set_pubkey(x, chave.get()) != 1)
    falhar("os campos de um certificado não puderam ser escritos");

  X509V3_CTX contexto;
  // The extensions are added only after the subject key is set, and each Pedido lists
  // subject_key_identifier before authority_key_identifier.
  X509V3_set_ctx(&contexto, emissor, x, nullptr, nullptr, 0);
  for (const auto& [nid, valor] : pedido.extensoes) acrescentarExtensao(x, &contexto, nid, valor);
  if (pedido.politica != nullptr) acrescentarPolitica(x, pedido.politica);
  if (!pedido.otherNames.empty() || !pedido.email.empty()) acrescentarNomeAlternativo(x, pedido.otherNames, pedido.email);

  // Signing comes last, because any field changed afterwards would invalidate the signature.
  if (X509_sign(x, chaveEmissora, EVP_sha256()) <= 0) falhar("o certificado não pôde ser assinado");
  // Returns the certificate together with the subject's own key, not the issuer's.
  return {std::move(certificado), std::move(chave)};
}

Nome nomeDaAutoridade(const char* cn) { return {{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", kOuInstituto}, {"CN", cn}}; }

// The CN is "name:CPF". The first otherName joins birth date, CPF, NIS, RG and RG issuer in that
// order, so the Titular strings must already have their fixed widths.
CertificadoComChave emitirEcpf(const Titular& t, const CertificadoComChave& intermediaria) {
  Pedido pedido;
  pedido.nome = {{"C", "BR"},           {"O", "ICP-Brasil"}, {"OU", "Secretaria da Receita Federal do Brasil - RFB"},
                 {"OU", "RFB e-CPF A3"}, {"OU", "Demonstração"}, {"CN", t.nome + ":" + t.cpf}};
  pedido.emissor = &intermediaria;
  pedido.inicio = -kDia;
  pedido.validade = 365 * kDia;
  pedido.extensoes = {{NID_basic_constraints, "critical,CA:FALSE"},
                      {NID_key_usage, "critical,digitalSignature,nonRepudiation"},
                      {NID_ext_key_usage, "clientAuth,emailProtection"},
                      {NID_subject_key_identifier, "hash"},
                      {NID_authority_key_identifier, "keyid:always"},
                      {NID_crl_distribution_points, kUrlLcr}};
  pedido.politica = kPoliticaEcpf;
  pedido.otherNames = {{"2.16.76.1.3.1", t.nascimento + t.cpf + t.nis + t.rg + t.orgaoRg},
                       {"2.16.76.1.3.6", t.cei},
                       {"2.16.76.1.3.5", t.tituloEleitor}};
  pedido.email = t.email;
  return emitir(pedido, novaChaveRsa());
}

// A CRL with no entries, issued by `autoridade`: lastUpdate one hour ago, nextUpdate seven days
// ahead, CRL number 1, and an authority key identifier taken from the authority's certificate.
crypt::X509CrlPtr emitirLcr(const CertificadoComChave& autoridade) {
  crypt::X509CrlPtr lcr(X509_CRL_new());
  const crypt::Asn1TimePtr esta(X509_time_adj_ex(nullptr, 0, -60 * 60, nullptr));
  const crypt::Asn1TimePtr proxima(X509_time_adj_ex(nullptr, 7, 0, nullptr));
  const crypt::Asn1IntegerPtr numero(ASN1_INTEGER_new());
  if (!lcr || !esta || !proxima || !numero || X509_CRL_set_version(lcr.get(), X509_CRL_VERSION_2) != 1 ||
      X509_CRL_set_issuer_name(lcr.get(), X509_get_subject_name(autoridade.certificado.get())) != 1 ||
      X509_CRL_set1_lastUpdate(lcr.get(), esta.get()) != 1 || X509_CRL_set1_nextUpdate(lcr.get(), proxima.get()) != 1 ||
      ASN1_INTEGER_set(numero.get(), 1) != 1)
    falhar("os campos de uma lista de revogação não puderam ser escritos");
  X509V3_CTX contexto;
  X509V3_set_ctx(&contexto, autoridade.certificado.get(), nullptr, nullptr, lcr.get(), 0);
  crypt::X509ExtensionPtr aki(X509V3_EXT_conf_nid(nullptr, &contexto, NID_authority_key_identifier, "keyid:always"));
  if (!aki || X509_CRL_add_ext(lcr.get(), aki.get(), -1) != 1 ||
      X509_CRL_add1_ext_i2d(lcr.get(), NID_crl_number, numero.get(), 0, X509V3_ADD_DEFAULT) != 1)
    falhar("as extensões de uma lista de revogação não puderam ser escritas");
  // The CRL is sorted before signing, since sorting after the signature would invalidate it.
  if (X509_CRL_sort(lcr.get()) != 1 || X509_CRL_sign(lcr.get(), autoridade.chave.get(), EVP_sha256()) <= 0)
    falhar("a lista de revogação não pôde ser assinada");
  return lcr;
}

}  // namespace

// Fixed demonstration data. tituloEleitor joins adjacent literals, with the last piece padded with
// blanks to a fixed width.
Titular titularAssinante() {
  return {.nome = "ANA BEATRIZ DEMONSTRACAO",
          .email = "ana.beatriz@demonstracao.quorzel.invalid",
          .nascimento = "12041985",
          .cpf = "73159286428",
          .nis = "10293847561",
          .rg = "000000123456789",
          .orgaoRg = "SSP SP",
          .tituloEleitor = "031415926535" "101" "0202" "CAMPINAS SP           ",
          .cei = "000000000000"};
}

Titular titularCoassinante() {
  return {.nome = "CARLOS EDUARDO EXEMPLO",
          .email = "carlos.eduardo@demonstracao.quorzel.invalid",
          .nascimento = "30091978",
          .cpf = "46208135753",
          .nis = "20394857612",
          .rg = "000000987654321",
          .orgaoRg = "SSP MG",
          .tituloEleitor = "027182818284" "045" "0117" "BELO HORIZONTE MG     ",
          .cei = "000000000000"};
}

EvpPkeyPtr novaChaveRsa() {
  // Each call generates a fresh 2048-bit RSA key.
  EvpPkeyPtr chave(EVP_RSA_gen(2048));
  if (!chave) falhar("a chave RSA não pôde ser gerada");
  return chave;
}

crypt::Asn1IntegerPtr numeroDeSerieAleatorio() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) falhar("sem números aleatórios");
  // Clearing 0x80 keeps the DER INTEGER free of a leading zero pad byte. Setting 0x40 keeps the
  // first byte nonzero, so the value is not shortened.
  bytes[0] = static_cast<unsigned char>((bytes[0] & 0x7F) | 0x40);  // positive, always 16 bytes
  const crypt::BignumPtr numero(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
  crypt::Asn1IntegerPtr serie(numero ? BN_to_ASN1_INTEGER(numero.get(), nullptr) : nullptr);
  if (!serie) falhar("sem memória para um número de série");
  return serie;
}

// The order is required: root, intermediate, the two end entities, then the timestamp authority,
// and each issuer pointer refers to an already filled member of `h`. The root lasts 3650 days and
// the intermediate 1825. pathlen:0 stops the intermediate from issuing further authorities.
HierarquiaDemonstracao criarHierarquia() {
  HierarquiaDemonstracao h;

  Pedido raiz;
  raiz.nome = nomeDaAutoridade(kRaizCn);
  raiz.inicio = -kDia;
  raiz.validade = 3650 * kDia;
  raiz.extensoes = {{NID_basic_constraints, "critical,CA:TRUE"},
                    {NID_key_usage, "critical,keyCertSign,cRLSign"},
                    {NID_subject_key_identifier, "hash"}};
  h.raiz = emitir(raiz, novaChaveRsa());

  Pedido intermediaria;
  intermediaria.nome = nomeDaAutoridade(kIntermediariaCn);
  intermediaria.emissor = &h.raiz;
  intermediaria.inicio = -kDia;
  intermediaria.validade = 1825 * kDia;
  intermediaria.extensoes = {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                             {NID_key_usage, "critical,keyCertSign,cRLSign"},
                             {NID_subject_key_identifier, "hash"},
                             {NID_authority_key_identifier, "keyid:always"},
                             {NID_crl_distribution_points, kUrlLcrRaiz}};
  intermediaria.politica = "2.16.76.1.1.77";
  h.intermediaria = emitir(intermediaria, novaChaveRsa());

  h.assinante = emitirEcpf(titularAssinante(), h.intermediaria);
  h.coassinante = emitirEcpf(titularCoassinante(), h.intermediaria);

  Pedido carimbadora;
  carimbadora.nome = nomeDaAutoridade(kCarimbadoraCn);
  carimbadora.emissor = &h.intermediaria;
  carimbadora.inicio = -kDia;
  carimbadora.validade = 1825 * kDia;
  // The timestamping certificate has timeStamping as its only, critical, extended key usage, the
  // form the responder in Carimbadora requires.
  carimbadora.extensoes = {{NID_basic_constraints, "critical,CA:FALSE"},
                           {NID_key_usage, "critical,digitalSignature,nonRepudiation"},
                           {NID_ext_key_usage, "critical,timeStamping"},
                           {NID_subject_key_identifier, "hash"},
                           {NID_authority_key_identifier, "keyid:always"},
                           {NID_crl_distribution_points, kUrlLcr}};
  h.carimbadora = emitir(carimbadora, novaChaveRsa());

  // The CRLs are made last, each signed with the key of its authority.
  h.lcrRaiz = emitirLcr(h.raiz);
  h.lcrIntermediaria = emitirLcr(h.intermediaria);
  return h;
}

}  // namespace qz::demo
