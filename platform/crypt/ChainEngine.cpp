#include "platform/crypt/ChainEngine.h"

#include <openssl/err.h>

#include <algorithm>
#include <utility>

#include "platform/crypt/Asn1TimeFields.h"
#include "platform/crypt/Sha1.h"
#include "platform/store/CertStore.h"

namespace qz::crypt {

namespace {

// Every problem OpenSSL reports during one verification, at the depth it names.
struct VerifyRecord {
  struct Problem {
    int depth = 0;
    int code = X509_V_OK;
  };
  std::vector<Problem> problems;
  bool fatal = false;  // OpenSSL ran out of memory: the result cannot be trusted
};

// Records the problem and lets the verification go on, so that the whole chain is built and judged.
int recordingCallback(int ok, X509_STORE_CTX* ctx) {
  if (ok == 1) return 1;
  auto* record = static_cast<VerifyRecord*>(X509_STORE_CTX_get_app_data(ctx));
  const int code = X509_STORE_CTX_get_error(ctx);
  if (record == nullptr) return 0;
  try {
    record->problems.push_back({X509_STORE_CTX_get_error_depth(ctx), code});
  } catch (...) {
    record->fatal = true;
    return 0;
  }
  if (code == X509_V_ERR_OUT_OF_MEM) {
    record->fatal = true;
    return 0;
  }
  return 1;
}

// The trust error bit of an OpenSSL verification error. 0 for the errors that this engine judges by
// itself (validity period, chain shape) or that belong to checks it does not make (revocation lists,
// host names, purposes). The key-size and digest-strength complaints cannot occur, the security level
// being 0 (see build()).
std::uint32_t errorBitOf(int code) {
  switch (code) {
    case X509_V_OK:
    // Validity is checked per element against the chain time, inclusively, by the engine itself.
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
    // A missing issuer shows in the chain's shape: it does not end at a self-signed certificate.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_CHAIN_TOO_LONG:
    // No revocation checking is asked for.
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE:
    case X509_V_ERR_CRL_SIGNATURE_FAILURE:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD:
    case X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD:
    case X509_V_ERR_CERT_REVOKED:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
    case X509_V_ERR_KEYUSAGE_NO_CRL_SIGN:
    case X509_V_ERR_UNHANDLED_CRITICAL_CRL_EXTENSION:
    case X509_V_ERR_DIFFERENT_CRL_SCOPE:
    case X509_V_ERR_CRL_PATH_VALIDATION_ERROR:
    case X509_V_ERR_OCSP_VERIFY_NEEDED:
    case X509_V_ERR_OCSP_VERIFY_FAILED:
    case X509_V_ERR_OCSP_CERT_UNKNOWN:
    // No usage, host, DANE or transparency checks are asked for.
    case X509_V_ERR_INVALID_PURPOSE:
    case X509_V_ERR_KEYUSAGE_NO_DIGITAL_SIGNATURE:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_EMAIL_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
    case X509_V_ERR_DANE_NO_MATCH:
    case X509_V_ERR_NO_VALID_SCTS:
    case X509_V_ERR_APPLICATION_VERIFICATION:
      return 0;

    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_NO_ISSUER_PUBLIC_KEY:
    case X509_V_ERR_UNSUPPORTED_SIGNATURE_ALGORITHM:
    case X509_V_ERR_SIGNATURE_ALGORITHM_MISMATCH:
    case X509_V_ERR_SIGNATURE_ALGORITHM_INCONSISTENCY:
      return chainerror::kNotSignatureValid;

    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_REJECTED:
      return chainerror::kUntrustedRoot;

    case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
      return chainerror::kNotValidForUsage;

    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
    case X509_V_ERR_INVALID_NON_CA:
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PROXY_PATH_LENGTH_EXCEEDED:
    case X509_V_ERR_PROXY_CERTIFICATES_NOT_ALLOWED:
    case X509_V_ERR_PATHLEN_INVALID_FOR_NON_CA:
      return chainerror::kInvalidBasicConstraints;

    case X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION:
      return chainerror::kUnsupportedCriticalExtension;

    case X509_V_ERR_INVALID_POLICY_EXTENSION:
    case X509_V_ERR_NO_EXPLICIT_POLICY:
      return chainerror::kInvalidPolicyConstraints;

    case X509_V_ERR_PERMITTED_VIOLATION:
    case X509_V_ERR_EXCLUDED_VIOLATION:
    case X509_V_ERR_SUBTREE_MINMAX:
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_TYPE:
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_SYNTAX:
    case X509_V_ERR_UNSUPPORTED_NAME_SYNTAX:
    case X509_V_ERR_PROXY_SUBJECT_NAME_VIOLATION:
      return chainerror::kInvalidNameConstraints;

    case X509_V_ERR_PATH_LOOP:
      return chainerror::kCyclic;

    default:
      // Any other complaint about a certificate's content (malformed extensions, strict-mode findings,
      // errors added by later OpenSSL versions) must not let the chain pass as clean.
      return chainerror::kInvalidExtension;
  }
}

bool isSelfSigned(X509* certificate) { return X509_self_signed(certificate, 0) == 1; }

bool namesHold(const GENERAL_NAMES* names, const X509_NAME* wanted) {
  for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name != nullptr && name->type == GEN_DIRNAME && X509_NAME_cmp(name->d.directoryName, wanted) == 0) return true;
  }
  return false;
}

// How the subject's authority key identifier designates its issuer: by issuer name and serial number
// (exact), by key identifier (key), or not at all (the issuer was found by name).
std::uint32_t issuerMatchBits(X509* subject, X509* issuer) {
  const GENERAL_NAMES* akIssuer = X509_get0_authority_issuer(subject);
  const ASN1_INTEGER* akSerial = X509_get0_authority_serial(subject);
  if (akIssuer != nullptr && akSerial != nullptr &&
      ASN1_INTEGER_cmp(akSerial, X509_get0_serialNumber(issuer)) == 0 &&
      namesHold(akIssuer, X509_get_issuer_name(issuer))) {
    return chaininfo::kExactMatchIssuer;
  }
  const ASN1_OCTET_STRING* akKeyId = X509_get0_authority_key_id(subject);
  const ASN1_OCTET_STRING* issuerKeyId = X509_get0_subject_key_id(issuer);
  if (akKeyId != nullptr && issuerKeyId != nullptr && ASN1_OCTET_STRING_cmp(akKeyId, issuerKeyId) == 0) {
    return chaininfo::kKeyMatchIssuer;
  }
  return chaininfo::kNameMatchIssuer;
}

// Inside notBefore..notAfter, both ends included. A validity that cannot be read is not valid.
bool isTimeValid(const X509* certificate, std::time_t at) {
  const auto notBefore = asn1TimeToTime(X509_get0_notBefore(certificate));
  const auto notAfter = asn1TimeToTime(X509_get0_notAfter(certificate));
  return notBefore && notAfter && *notBefore <= at && at <= *notAfter;
}

X509Ptr shareCertificate(X509* certificate) {
  if (certificate == nullptr || X509_up_ref(certificate) != 1) return nullptr;
  return X509Ptr(certificate);
}

void appendStore(std::vector<X509Ptr>& out, store::StoreLocation location, const char* name) {
  auto opened = store::CertStore::open(location, name);
  if (!opened) return;
  for (auto& stored : opened->certificates()) {
    if (stored.certificate) out.push_back(std::move(stored.certificate));
  }
}

}  // namespace

std::string certificateThumbprint(const X509* certificate) {
  if (certificate == nullptr) return {};
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate, &der);
  if (length <= 0 || der == nullptr) return {};
  const OpenSslMemPtr<unsigned char> owned(der);
  return sha1Texto(owned.get(), static_cast<std::size_t>(length));
}

ChainEngine::ChainEngine(std::vector<X509Ptr> trustedRoots, std::vector<X509Ptr> candidates)
    : trustedRoots_(std::move(trustedRoots)), candidates_(std::move(candidates)) {
  std::erase_if(trustedRoots_, [](const X509Ptr& c) { return c == nullptr; });
  std::erase_if(candidates_, [](const X509Ptr& c) { return c == nullptr; });
  for (const auto& root : trustedRoots_) {
    auto thumbprint = certificateThumbprint(root.get());
    if (!thumbprint.empty()) trustedThumbprints_.insert(std::move(thumbprint));
  }
}

ChainEngine ChainEngine::fromSystemStores() {
  using store::StoreLocation;
  std::vector<X509Ptr> roots;
  appendStore(roots, StoreLocation::CurrentUser, "root");
  appendStore(roots, StoreLocation::LocalMachine, "root");
  // The stores that the thumbprint lookup searches, in its order.
  std::vector<X509Ptr> candidates;
  appendStore(candidates, StoreLocation::CurrentUser, "my");
  appendStore(candidates, StoreLocation::LocalMachine, "my");
  appendStore(candidates, StoreLocation::CurrentUser, "addressbook");
  appendStore(candidates, StoreLocation::CurrentUser, "ca");
  appendStore(candidates, StoreLocation::CurrentUser, "root");
  return ChainEngine(std::move(roots), std::move(candidates));
}

std::optional<ChainResult> ChainEngine::build(const X509* certificate, std::time_t at) const {
  if (certificate == nullptr) return std::nullopt;
  ERR_set_mark();
  struct ErrorMark {
    ~ErrorMark() { ERR_pop_to_mark(); }
  } const popMark;

  // Our own copy: OpenSSL caches decoded extensions inside the objects it verifies.
  const X509Ptr target(X509_dup(certificate));
  const X509StorePtr anchors(X509_STORE_new());
  const X509StackPtr untrusted(sk_X509_new_null());
  const X509StoreCtxPtr ctx(X509_STORE_CTX_new());
  if (!target || !anchors || !untrusted || !ctx) return std::nullopt;

  for (const auto& root : trustedRoots_) {
    // A duplicate is harmless; a certificate that cannot be added is one anchor fewer.
    X509_STORE_add_cert(anchors.get(), root.get());
  }
  for (const auto& candidate : candidates_) {
    X509Ptr shared = shareCertificate(candidate.get());
    if (!shared) return std::nullopt;
    if (sk_X509_push(untrusted.get(), shared.get()) <= 0) return std::nullopt;
    shared.release();  // the stack owns it now
  }

  if (X509_STORE_CTX_init(ctx.get(), anchors.get(), target.get(), untrusted.get()) != 1) return std::nullopt;
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
  X509_VERIFY_PARAM_set_time(param, at);
  // Chains of ICP-Brasil's older generations are signed with SHA-1 and carry 1024-bit RSA keys, which
  // any security level from 2 up refuses (and level 1 refuses shorter keys and MD5). Such chains are
  // still legitimate to judge, for signatures made while they were current; judging the strength of
  // an algorithm is not this engine's task. So the level is pinned to 0, whatever a configuration or a
  // later default would bring.
  X509_VERIFY_PARAM_set_auth_level(param, 0);
  // A self-signed root's own signature is checked too: a forged root shows up as signature not valid.
  X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_CHECK_SS_SIGNATURE);
  X509_VERIFY_PARAM_clear_flags(param, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);

  VerifyRecord record;
  X509_STORE_CTX_set_app_data(ctx.get(), &record);
  X509_STORE_CTX_set_verify_cb(ctx.get(), recordingCallback);

  const int verified = X509_verify_cert(ctx.get());
  STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(ctx.get());
  const int count = chain != nullptr ? sk_X509_num(chain) : 0;
  // The callback accepts every problem, so anything but 1 is an internal failure of OpenSSL.
  if (verified != 1 || record.fatal || count <= 0) return std::nullopt;

  ChainResult result;
  result.elements.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto& element = result.elements[static_cast<std::size_t>(i)];
    element.certificate = shareCertificate(sk_X509_value(chain, i));
    if (!element.certificate) return std::nullopt;
    element.thumbprint = certificateThumbprint(element.certificate.get());
  }

  for (const auto& problem : record.problems) {
    const int depth = std::clamp(problem.depth, 0, count - 1);
    result.elements[static_cast<std::size_t>(depth)].errorStatus |= errorBitOf(problem.code);
  }

  for (int i = 0; i < count; ++i) {
    auto& element = result.elements[static_cast<std::size_t>(i)];
    X509* subject = element.certificate.get();
    if (!isTimeValid(subject, at)) element.errorStatus |= chainerror::kNotTimeValid;
    const bool last = i == count - 1;
    const bool selfSigned = isSelfSigned(subject);
    if (selfSigned) element.infoStatus |= chaininfo::kSelfSigned;
    if (!last) {
      element.infoStatus |= issuerMatchBits(subject, result.elements[static_cast<std::size_t>(i) + 1].certificate.get());
    } else if (selfSigned) {
      element.infoStatus |= issuerMatchBits(subject, subject);
      element.trustedRoot = (element.errorStatus & chainerror::kUntrustedRoot) == 0 &&
                            trustedThumbprints_.contains(element.thumbprint);
      if (element.trustedRoot) {
        element.infoStatus |= chaininfo::kPreferredIssuer;
      } else {
        element.errorStatus |= chainerror::kUntrustedRoot;
      }
    }
    result.errorStatus |= element.errorStatus;
  }
  if (!(result.elements.back().infoStatus & chaininfo::kSelfSigned)) result.errorStatus |= chainerror::kPartialChain;
  return result;
}

}  // namespace qz::crypt
