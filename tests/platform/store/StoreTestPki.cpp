#include "tests/platform/store/StoreTestPki.h"

#include <cstdlib>
#include <stdexcept>

namespace qz::store::test {
namespace {

crypt::EvpPkeyPtr generateRsaKey() {
  crypt::EvpPkeyPtr key(EVP_RSA_gen(2048));
  if (!key) throw std::runtime_error("RSA key generation failed");
  return key;
}

void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

void setName(X509_NAME* name, const std::string& commonName) {
  require(X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1,
                                     0) == 1,
          "name C");
  require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1,
          "name CN");
}

std::optional<std::string> getEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

void restoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace

EVP_PKEY* primaryKey() {
  static const crypt::EvpPkeyPtr key = generateRsaKey();
  return key.get();
}

EVP_PKEY* otherKey() {
  static const crypt::EvpPkeyPtr key = generateRsaKey();
  return key.get();
}

crypt::X509Ptr makeCertificate(const std::string& commonName, long serial, EVP_PKEY* subjectKey, const X509* issuer,
                               EVP_PKEY* issuerKey) {
  crypt::X509Ptr cert(X509_new());
  require(cert != nullptr, "X509_new");
  require(X509_set_version(cert.get(), 2) == 1, "version");
  require(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial) == 1, "serial");
  require(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "notBefore");
  require(X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600) != nullptr, "notAfter");
  setName(X509_get_subject_name(cert.get()), commonName);
  if (issuer == nullptr) {
    setName(X509_get_issuer_name(cert.get()), commonName);
    issuerKey = subjectKey;
  } else {
    require(X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer)) == 1, "issuer");
  }
  require(X509_set_pubkey(cert.get(), subjectKey) == 1, "pubkey");
  require(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "sign certificate");
  return cert;
}

crypt::X509CrlPtr makeCrl(const X509* issuer, EVP_PKEY* signingKey, std::time_t thisUpdateTime, long crlNumber) {
  crypt::X509CrlPtr crl(X509_CRL_new());
  require(crl != nullptr, "X509_CRL_new");
  require(X509_CRL_set_version(crl.get(), 1) == 1, "crl version");
  require(X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(issuer)) == 1, "crl issuer");
  const crypt::Asn1TimePtr thisUpdate(ASN1_TIME_set(nullptr, thisUpdateTime));
  const crypt::Asn1TimePtr nextUpdate(ASN1_TIME_adj(nullptr, thisUpdateTime, 7, 0));
  require(thisUpdate && nextUpdate, "crl times");
  require(X509_CRL_set1_lastUpdate(crl.get(), thisUpdate.get()) == 1, "thisUpdate");
  require(X509_CRL_set1_nextUpdate(crl.get(), nextUpdate.get()) == 1, "nextUpdate");

  crypt::X509RevokedPtr revoked(X509_REVOKED_new());
  const crypt::Asn1IntegerPtr serial(ASN1_INTEGER_new());
  require(revoked && serial && ASN1_INTEGER_set(serial.get(), 4242) == 1, "revoked serial");
  require(X509_REVOKED_set_serialNumber(revoked.get(), serial.get()) == 1, "revoked set serial");
  require(X509_REVOKED_set_revocationDate(revoked.get(), thisUpdate.get()) == 1, "revocation date");
  require(X509_CRL_add0_revoked(crl.get(), revoked.get()) == 1, "add revoked");
  revoked.release();  // now owned by the list

  if (crlNumber >= 0) {
    const crypt::Asn1IntegerPtr number(ASN1_INTEGER_new());
    require(number && ASN1_INTEGER_set(number.get(), crlNumber) == 1, "crl number");
    require(X509_CRL_add1_ext_i2d(crl.get(), NID_crl_number, number.get(), 0, 0) == 1, "crl number extension");
  }
  require(X509_CRL_sort(crl.get()) == 1, "sort");
  require(X509_CRL_sign(crl.get(), signingKey, EVP_sha256()) > 0, "sign list");
  return crl;
}

std::vector<std::uint8_t> derOf(const X509* certificate) {
  unsigned char* raw = nullptr;
  const int size = i2d_X509(certificate, &raw);
  const crypt::OpenSslMemPtr<unsigned char> owned(raw);
  require(size > 0, "i2d_X509");
  return {owned.get(), owned.get() + size};
}

std::vector<std::uint8_t> derOf(const X509_CRL* crl) {
  unsigned char* raw = nullptr;
  const int size = i2d_X509_CRL(const_cast<X509_CRL*>(crl), &raw);
  const crypt::OpenSslMemPtr<unsigned char> owned(raw);
  require(size > 0, "i2d_X509_CRL");
  return {owned.get(), owned.get() + size};
}

ScopedDataHomes::ScopedDataHomes()
    : previousUser_(getEnv("QUORZEL_HOME")), previousMachine_(getEnv("QUORZEL_MACHINE_HOME")) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "store-test-XXXXXX").string();
  require(::mkdtemp(tmpl.data()) != nullptr, "mkdtemp");
  root_ = tmpl;
  user_ = root_ / "home";
  machine_ = root_ / "machine";
  std::filesystem::create_directories(user_);
  std::filesystem::create_directories(machine_);
  ::setenv("QUORZEL_HOME", user_.c_str(), 1);
  ::setenv("QUORZEL_MACHINE_HOME", machine_.c_str(), 1);
}

ScopedDataHomes::~ScopedDataHomes() {
  restoreEnv("QUORZEL_HOME", previousUser_);
  restoreEnv("QUORZEL_MACHINE_HOME", previousMachine_);
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

}  // namespace qz::store::test
