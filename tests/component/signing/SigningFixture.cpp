/*
 * Helpers for the signing tests: they put certificates, keys, chains and revocation lists into the
 * platform certificate stores, then check the produced CMS messages with OpenSSL alone.
 * verificarCms, lerAtributos and identificadorSigner each decode the DER through decodificarCms,
 * and the last two pick a signer by index through signerDe. partes instead walks the raw DER tree,
 * so it returns byte-exact pieces in encoded order. The installers use gtest ASSERT macros, which
 * return from the enclosing function; they are void for that reason, and a failed step ends the
 * install early and fails the test.
 */
#include "SigningFixture.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <fstream>
#include <iterator>

namespace qz::testsigning {

using store::CertStore;
using store::StoreLocation;

// Any add result other than Failed passes, so a certificate already in the store is accepted. The
// key is written only when asked for and the Cert carries one; the store addresses it by a
// thumbprint parsed from the text cert.thumbprint() returns, and a text that won't parse fails the
// test.
void instalarNoMy(const testpki::Cert& cert, StoreLocation location, bool comChave) {
  auto my = CertStore::open(location, "my");
  ASSERT_TRUE(my);
  ASSERT_NE(my->addCertificate(cert.get(), store::AddDisposition::Always), store::AddResult::Failed);
  if (comChave && cert.key()) {
    const auto tp = store::thumbprintFromFileStem(cert.thumbprint());
    ASSERT_TRUE(tp);
    ASSERT_TRUE(my->writePrivateKey(*tp, cert.key().get()));
  }
}

// Both stores are opened and checked before either add, so a store that won't open fails the test
// with nothing added.
void instalarCadeia(const testpki::IcpHierarchy& h) {
  auto ca = CertStore::open(StoreLocation::CurrentUser, "ca");
  auto root = CertStore::open(StoreLocation::CurrentUser, "root");
  ASSERT_TRUE(ca && root);
  ASSERT_NE(ca->addCertificate(h.intermediate.get(), store::AddDisposition::Always), store::AddResult::Failed);
  ASSERT_NE(root->addCertificate(h.root.get(), store::AddDisposition::Always), store::AddResult::Failed);
}

// Requires exactly Added, where the certificate installers accept any result but Failed.
void instalarCrl(const testpki::Crl& crl) {
  auto ca = CertStore::open(StoreLocation::CurrentUser, "ca");
  ASSERT_TRUE(ca);
  ASSERT_EQ(ca->addCrl(crl.der()), store::AddResult::Added);
}

// d2i advances the pointer it is given past the bytes it reads, so a local copy is passed.
// Undecodable input yields an empty pointer, which each caller here checks.
crypt::CmsContentInfoPtr decodificarCms(const Bytes& der) {
  const unsigned char* p = der.data();
  return crypt::CmsContentInfoPtr(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())));
}

// Trust comes only from this fresh store holding the hierarchy's root and intermediate, never from
// the stores the installers fill.
std::string verificarCms(const Bytes& der, const testpki::IcpHierarchy& h, const std::optional<Bytes>& destacado) {
  auto cms = decodificarCms(der);
  if (!cms) return "não decodifica";
  crypt::X509StorePtr store(X509_STORE_new());
  X509_STORE_add_cert(store.get(), h.root.get());
  X509_STORE_add_cert(store.get(), h.intermediate.get());  // CMS_verify takes issuers only from the store and the message
  // The chain check then demands no particular purpose of the test certificates.
  X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
  crypt::BioPtr conteudo;
  // Without detached content the BIO stays null and CMS_verify uses the content embedded in the
  // message.
  if (destacado) conteudo.reset(BIO_new_mem_buf(destacado->data(), static_cast<int>(destacado->size())));
  crypt::BioPtr saida(BIO_new(BIO_s_mem()));
  // With no extra certificates passed, each signer's certificate must come from the message
  // itself; CMS_BINARY keeps the content bytes from being translated as text.
  if (CMS_verify(cms.get(), nullptr, store.get(), conteudo.get(), saida.get(), CMS_BINARY) == 1) return {};
  std::string erro = "CMS_verify:";
  // Draining the whole error queue gathers every reason and keeps stale errors out of the next
  // call's text.
  for (unsigned long e = ERR_get_error(); e != 0; e = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    erro += std::string(" ") + text;
  }
  return erro;
}

namespace {

// The final 1 forces numeric dotted form rather than a short name, so callers compare against OID
// strings.
std::string dotted(const ASN1_OBJECT* o) {
  char text[128];
  OBJ_obj2txt(text, sizeof text, o, 1);
  return text;
}

// Copies only the string's content bytes, without tag or length.
Bytes bytesDe(const ASN1_STRING* s) {
  const unsigned char* d = ASN1_STRING_get0_data(s);
  return Bytes(d, d + ASN1_STRING_length(s));
}

// Null when the message has no signer list or the index is past its end.
CMS_SignerInfo* signerDe(CMS_ContentInfo* cms, int i) {
  STACK_OF(CMS_SignerInfo)* sis = CMS_get0_SignerInfos(cms);
  if (sis == nullptr || i >= sk_CMS_SignerInfo_num(sis)) return nullptr;
  return sk_CMS_SignerInfo_value(sis, i);
}

}  // namespace

// An undecodable message or a missing signer returns the defaults, so a test sees empty optionals
// and zero counts rather than an error. Only the first value of each attribute is read, and a
// field is filled only when that value has the expected ASN.1 type.
AtributosLidos lerAtributos(const Bytes& der, int signer) {
  AtributosLidos a;
  auto cms = decodificarCms(der);
  if (!cms) return a;
  CMS_SignerInfo* si = signerDe(cms.get(), signer);
  if (si == nullptr) return a;
  a.naoAutenticados = CMS_unsigned_get_attr_count(si);
  for (int i = 0; i < CMS_signed_get_attr_count(si); ++i) {
    X509_ATTRIBUTE* at = CMS_signed_get_attr(si, i);
    const std::string oid = dotted(X509_ATTRIBUTE_get0_object(at));
    a.oids.push_back(oid);
    // Keeping the largest count lets a test check that every attribute carried exactly one value.
    a.valoresPorAtributo = std::max(a.valoresPorAtributo, X509_ATTRIBUTE_count(at));
    ASN1_TYPE* v = X509_ATTRIBUTE_get0_type(at, 0);
    if (v == nullptr) continue;
    if (oid == "1.3.6.1.4.1.311.88.2.1" && v->type == V_ASN1_OCTET_STRING) a.nomeDocumento = bytesDe(v->value.octet_string);
    if (oid == "1.3.6.1.4.1.311.88.2.2" && v->type == V_ASN1_OCTET_STRING) a.descricao = bytesDe(v->value.octet_string);
    // The type is recorded whatever it is, but text only for UTCTime, so a GeneralizedTime signing
    // time shows in tipoDataHora with dataHoraUtc left empty.
    if (oid == "1.2.840.113549.1.9.5") {
      a.tipoDataHora = v->type;
      if (v->type == V_ASN1_UTCTIME) {
        const Bytes t = bytesDe(v->value.utctime);
        a.dataHoraUtc = std::string(t.begin(), t.end());
      }
    }
    if (oid == "1.2.840.113549.1.9.4" && v->type == V_ASN1_OCTET_STRING) a.resumo = bytesDe(v->value.octet_string);
    if (oid == "1.2.840.113549.1.9.3" && v->type == V_ASN1_OBJECT) a.tipoConteudo = dotted(v->value.object);
  }
  return a;
}

// Walks the ContentInfo by position: child 1 is the explicit [0] wrapper whose first child is
// SignedData, and within it 0 is the version, 1 digestAlgorithms and 2 encapContentInfo, followed
// by the optional certificates and crls and the SignerInfos.
PartesMensagem partes(const Bytes& der) {
  PartesMensagem p;
  const auto ci = testpki::DerTree::parse(der);
  const auto& sd = ci.at(1).at(0);
  const auto& children = sd.children();
  const Bytes& v = sd.at(0).content();
  // A one-byte content gives the version, as content 01 gives 1; any other length gives -1.
  p.versao = v.size() == 1 ? v[0] : -1;
  p.algoritmosResumo = sd.at(1).encode();
  const auto& eci = sd.at(2);
  // An encapContentInfo with only its content type is detached; otherwise child 1 is the [0]
  // wrapper and its child the OCTET STRING whose content is copied.
  if (eci.children().size() > 1) {
    p.temConteudo = true;
    p.conteudo = eci.at(1).at(0).content();
  }
  for (std::size_t i = 3; i < children.size(); ++i) {
    const auto& c = children[i];
    // A0 is the certificates [0] set and A1 the crls [1] set; each element is re-encoded whole.
    if (c.tag() == 0xA0) {
      for (const auto& e : c.children()) p.certificados.push_back(e.encode());
    } else if (c.tag() == 0xA1) {
      for (const auto& e : c.children()) p.listas.push_back(e.encode());
    } else if (c.tag() == 0x31 && i + 1 == children.size()) {
      for (const auto& e : c.children()) p.signerInfos.push_back(e.encode());
    }
  }
  return p;
}

// Empty when the INTEGER can't become a BIGNUM or the hex text can't be made; the text OpenSSL
// allocates is freed by OpenSslMemPtr.
std::string serialHex(const ASN1_INTEGER* serial) {
  crypt::BignumPtr bn(ASN1_INTEGER_to_BN(serial, nullptr));
  if (!bn) return {};
  crypt::OpenSslMemPtr<char> hex(BN_bn2hex(bn.get()));
  return hex ? std::string(hex.get()) : std::string();
}

std::string serialHex(const testpki::Cert& cert) { return serialHex(X509_get0_serialNumber(cert.get())); }

// An empty pair when the message won't decode, the signer index is out of range or the signer is
// named by subject key identifier, which leaves the issuer null.
std::pair<Bytes, std::string> identificadorSigner(const Bytes& der, int signer) {
  auto cms = decodificarCms(der);
  CMS_SignerInfo* si = cms ? signerDe(cms.get(), signer) : nullptr;
  if (si == nullptr) return {};
  ASN1_OCTET_STRING* keyid = nullptr;
  X509_NAME* issuer = nullptr;
  ASN1_INTEGER* serial = nullptr;
  if (CMS_SignerInfo_get0_signer_id(si, &keyid, &issuer, &serial) != 1 || issuer == nullptr) return {};
  unsigned char* raw = nullptr;
  // i2d with a null buffer pointer allocates one, which is copied and then freed with
  // OPENSSL_free.
  const int n = i2d_X509_NAME(issuer, &raw);
  Bytes name(raw, raw + n);
  OPENSSL_free(raw);
  return {name, serialHex(serial)};
}

// A path that won't open yields an empty vector, the same as an empty file; binary mode keeps the
// bytes unchanged.
Bytes lerArquivo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qz::testsigning
