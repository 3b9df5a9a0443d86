// Checks that what the test PKI makes is what it claims to be, judged by OpenSSL's own decoders and
// verifiers: chains verify, lists verify and list their entries, messages and tokens verify and carry
// the chosen fields, and hand-chosen bytes arrive unchanged.
#include "tests/support/TestPki.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using namespace qz::testpki;
namespace crypt = qz::crypt;

// Alias that ties each OpenSSL type to its own free function through crypt::OpenSslDeleter, so
// each handle below frees its object when it goes out of scope.
template <class T, auto Free>
using Owned = std::unique_ptr<T, crypt::OpenSslDeleter<Free>>;
using Pkcs7Ptr = Owned<PKCS7, PKCS7_free>;
using TsVerifyCtxPtr = Owned<TS_VERIFY_CTX, TS_VERIFY_CTX_free>;
using AccessInfoPtr = Owned<AUTHORITY_INFO_ACCESS, AUTHORITY_INFO_ACCESS_free>;
using Asn1EnumeratedPtr = Owned<ASN1_ENUMERATED, ASN1_ENUMERATED_free>;

// Copies the raw content octets of any ASN1_STRING (OCTET STRING, IA5String, UTCTime and so on)
// into Bytes, without its tag or length, so that byte comparisons and textOf work on every string
// type alike.
Bytes bytesOfString(const ASN1_STRING* s) {
  return Bytes(ASN1_STRING_get0_data(s), ASN1_STRING_get0_data(s) + ASN1_STRING_length(s));
}

// The last argument 1 asks OBJ_obj2txt for the dotted numeric form rather than a short name, so
// results compare directly with OID literals such as "2.16.76.1.3.1"; text longer than the
// 128-byte buffer is cut short.
std::string oidText(const ASN1_OBJECT* o) {
  char buf[128];
  OBJ_obj2txt(buf, sizeof buf, o, 1);
  return buf;
}

// Used where OpenSSL offers no decoder, or where one exact encoding must appear: true when
// `needle` occurs as a contiguous run inside `haystack`.
bool contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Each certificate's pointer is released into the stack, which then owns it, so the result can be
// handed to OpenSSL calls that want a STACK_OF(X509).
crypt::X509StackPtr stackOf(const std::vector<Cert>& certs) {
  crypt::X509StackPtr s(sk_X509_new_null());
  for (const auto& c : certs) sk_X509_push(s.get(), c.x509().release());
  return s;
}

// The store holds only `root` as trust anchor; X509_STORE_add_cert takes its own reference, so the
// store is independent of the Cert's lifetime.
crypt::X509StorePtr storeWith(const Cert& root) {
  crypt::X509StorePtr store(X509_STORE_new());
  X509_STORE_add_cert(store.get(), root.get());
  return store;
}

// X509_V_OK when `leaf` verifies up to `root` (optionally checking `crl` for the leaf), else the error.
int verifyChain(const Cert& leaf, const std::vector<Cert>& untrusted, const Cert& root, const Crl* crl = nullptr) {
  // With a CRL, X509_V_FLAG_CRL_CHECK makes OpenSSL check the leaf's revocation status against it,
  // which the CRL test relies on to get X509_V_ERR_CERT_REVOKED.
  auto store = storeWith(root);
  if (crl != nullptr) {
    X509_STORE_add_crl(store.get(), crl->get());
    X509_STORE_set_flags(store.get(), X509_V_FLAG_CRL_CHECK);
  }
  // `untrusted` supplies intermediates that may be used to build the path but are not trusted
  // themselves; an empty vector forces the leaf to chain straight to the root.
  auto chain = stackOf(untrusted);
  crypt::X509StoreCtxPtr ctx(X509_STORE_CTX_new());
  X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), chain.get());
  // On failure, the context's error code tells which check failed, so tests can expect a specific
  // reason such as revocation.
  if (X509_verify_cert(ctx.get()) == 1) return X509_V_OK;
  return X509_STORE_CTX_get_error(ctx.get());
}

// One otherName of a subjectAltName: dotted type OID, ASN.1 tag of the inner value (for example
// V_ASN1_OCTET_STRING) and the inner value's content as text; defaulted == lets whole vectors be
// compared.
struct OtherName {
  std::string oid;
  int type;
  std::string value;
  bool operator==(const OtherName&) const = default;
};

// Returns the otherName entries in certificate order; an rfc822Name, if `email` is given, is
// stored there, and a later one overwrites an earlier one. A certificate without subjectAltName
// gives an empty vector.
std::vector<OtherName> otherNamesOf(const Cert& c, std::string* email = nullptr) {
  crypt::GeneralNamesPtr names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(c.get(), NID_subject_alt_name, nullptr, nullptr)));
  std::vector<OtherName> out;
  // `names` is null when the extension is absent; the check in the loop condition then skips the
  // loop.
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* gn = sk_GENERAL_NAME_value(names.get(), i);
    if (gn->type == GEN_OTHERNAME) {
      const ASN1_TYPE* v = gn->d.otherName->value;
      // Reads the inner value through value.asn1_string, which covers the string types used by
      // these tests but not, for example, a nested SEQUENCE.
      out.push_back({oidText(gn->d.otherName->type_id), v->type, textOf(bytesOfString(v->value.asn1_string))});
    } else if (gn->type == GEN_EMAIL && email != nullptr) {
      *email = textOf(bytesOfString(gn->d.rfc822Name));
    }
  }
  return out;
}

TEST(TestPkiSelfTest, IcpHierarchyVerifiesAndItsExtensionsDecode) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  // The intermediate is checked against the root alone; each end-entity certificate must then
  // chain through the intermediate.
  EXPECT_EQ(verifyChain(h.intermediate, {}, h.root), X509_V_OK);
  for (const Cert* c : {&h.ecpf, &h.ecnpj, &h.tsa}) EXPECT_EQ(verifyChain(*c, {h.intermediate}, h.root), X509_V_OK);
  EXPECT_NE(verifyChain(h.ecpf, {}, h.root), X509_V_OK);  // the intermediate is really needed

  int critical = -1;
  crypt::BasicConstraintsPtr bc(static_cast<BASIC_CONSTRAINTS*>(
      X509_get_ext_d2i(h.intermediate.get(), NID_basic_constraints, &critical, nullptr)));
  ASSERT_TRUE(bc);
  EXPECT_TRUE(bc->ca);
  EXPECT_EQ(ASN1_INTEGER_get(bc->pathlen), 0);
  // X509_get_ext_d2i reports the extension's critical flag through `critical`; 1 means
  // basicConstraints is marked critical.
  EXPECT_EQ(critical, 1);

  // X509_get_key_usage returns the keyUsage bits as a mask, so the exact set is compared, not just
  // the presence of each bit.
  EXPECT_EQ(X509_get_key_usage(h.ecpf.get()), static_cast<uint32_t>(KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION | KU_KEY_ENCIPHERMENT));
  EXPECT_EQ(X509_get_extended_key_usage(h.ecpf.get()), static_cast<uint32_t>(XKU_SSL_CLIENT | XKU_SMIME));
  // The leaf's authority key identifier must equal the intermediate's subject key identifier, and
  // the leaf's own identifier must be what Key::keyIdentifier computes for its key.
  EXPECT_EQ(bytesOfString(X509_get0_authority_key_id(h.ecpf.get())), bytesOfString(X509_get0_subject_key_id(h.intermediate.get())));
  EXPECT_EQ(bytesOfString(X509_get0_subject_key_id(h.ecpf.get())), h.ecpf.key().keyIdentifier());

  crypt::CertificatePoliciesPtr pol(
      static_cast<CERTIFICATEPOLICIES*>(X509_get_ext_d2i(h.ecpf.get(), NID_certificate_policies, nullptr, nullptr)));
  ASSERT_TRUE(pol);
  ASSERT_EQ(sk_POLICYINFO_num(pol.get()), 1);
  const POLICYINFO* pi = sk_POLICYINFO_value(pol.get(), 0);
  EXPECT_EQ(oidText(pi->policyid), IcpHierarchy::kEcpfPolicy);
  ASSERT_EQ(sk_POLICYQUALINFO_num(pi->qualifiers), 1);
  EXPECT_EQ(textOf(bytesOfString(sk_POLICYQUALINFO_value(pi->qualifiers, 0)->d.cpsuri)), IcpHierarchy::kCpsUri);

  crypt::CrlDistPointsPtr dps(
      static_cast<CRL_DIST_POINTS*>(X509_get_ext_d2i(h.ecpf.get(), NID_crl_distribution_points, nullptr, nullptr)));
  ASSERT_TRUE(dps);
  std::vector<std::string> uris;
  for (int i = 0; i < sk_DIST_POINT_num(dps.get()); ++i) {
    // Only the first GeneralName of each distribution point's fullName is read; the expected URIs
    // must appear in this order.
    const GENERAL_NAME* gn = sk_GENERAL_NAME_value(sk_DIST_POINT_value(dps.get(), i)->distpoint->name.fullname, 0);
    ASSERT_EQ(gn->type, GEN_URI);
    uris.push_back(textOf(bytesOfString(gn->d.uniformResourceIdentifier)));
  }
  EXPECT_EQ(uris, (std::vector<std::string>{IcpHierarchy::kCrlUri, IcpHierarchy::kCrlUri2}));

  AccessInfoPtr aia(static_cast<AUTHORITY_INFO_ACCESS*>(X509_get_ext_d2i(h.ecpf.get(), NID_info_access, nullptr, nullptr)));
  ASSERT_TRUE(aia);
  // Only the first access description is checked.
  const ACCESS_DESCRIPTION* ad = sk_ACCESS_DESCRIPTION_value(aia.get(), 0);
  EXPECT_EQ(OBJ_obj2nid(ad->method), NID_ad_ca_issuers);
  EXPECT_EQ(textOf(bytesOfString(ad->location->d.uniformResourceIdentifier)), IcpHierarchy::kCaIssuersUri);

  // Content octets 00 8F 12 show the serial kept positive: without the leading 00, 8F would set
  // the sign bit.
  EXPECT_EQ(h.ecnpj.serialContent(), (Bytes{0x00, 0x8F, 0x12}));
  EXPECT_EQ(X509_get_extended_key_usage(h.tsa.get()), static_cast<uint32_t>(XKU_TIMESTAMP));
}

TEST(TestPkiSelfTest, ExtensionsWithSeveralPartsDecodeAsWritten) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  // authorityKeyId(true, true) is expected to add issuer name and serial next to the key
  // identifier, as checked after the chain is verified.
  const Cert c = CertificateBuilder()
                     .issuedBy(h.intermediate)
                     .authorityKeyId(true, true)
                     .policies({{"2.16.76.1.2.3.5", {"http://a.quorzel.test/1", "http://a.quorzel.test/2"}},
                                {"2.16.76.1.2.104.1", {"http://b.quorzel.test/1"}}})
                     .crlDistributionPoints(std::vector<DistributionPoint>{
                         {{GeneralName::directory(h.rootName())}}, {{GeneralName::uri("http://lcr.quorzel.test/x.crl")}}})
                     .build();
  EXPECT_EQ(verifyChain(c, {h.intermediate}, h.root), X509_V_OK);

  crypt::AuthorityKeyIdPtr aki(
      static_cast<AUTHORITY_KEYID*>(X509_get_ext_d2i(c.get(), NID_authority_key_identifier, nullptr, nullptr)));
  ASSERT_TRUE(aki && aki->issuer && aki->serial);
  EXPECT_EQ(bytesOfString(aki->keyid), bytesOfString(X509_get0_subject_key_id(h.intermediate.get())));
  const GENERAL_NAME* akiIssuer = sk_GENERAL_NAME_value(aki->issuer, 0);
  ASSERT_EQ(akiIssuer->type, GEN_DIRNAME);
  // X509_NAME_cmp returns 0 for equal names, so the authority issuer must be exactly the root's
  // subject.
  EXPECT_EQ(X509_NAME_cmp(akiIssuer->d.directoryName, X509_get_subject_name(h.root.get())), 0);
  EXPECT_EQ(ASN1_INTEGER_get(aki->serial), 2);

  crypt::CertificatePoliciesPtr pol(
      static_cast<CERTIFICATEPOLICIES*>(X509_get_ext_d2i(c.get(), NID_certificate_policies, nullptr, nullptr)));
  ASSERT_TRUE(pol);
  ASSERT_EQ(sk_POLICYINFO_num(pol.get()), 2);
  const POLICYINFO* first = sk_POLICYINFO_value(pol.get(), 0);
  EXPECT_EQ(oidText(first->policyid), "2.16.76.1.2.3.5");
  ASSERT_EQ(sk_POLICYQUALINFO_num(first->qualifiers), 2);
  // Qualifier index 1 proves the second CPS URI of the first policy was kept in the order given.
  EXPECT_EQ(textOf(bytesOfString(sk_POLICYQUALINFO_value(first->qualifiers, 1)->d.cpsuri)), "http://a.quorzel.test/2");
  EXPECT_EQ(oidText(sk_POLICYINFO_value(pol.get(), 1)->policyid), "2.16.76.1.2.104.1");
  // A practice statement pointer of another string type (which OpenSSL itself does not decode).
  const Cert utf8 = CertificateBuilder().policies({{"2.16.76.1.2.1.1", {"http://b.quorzel.test/1"}, StrType::Utf8}}).build();
  // X509_get_ext_by_NID returns -1 when absent, and X509_get_ext then yields null, which the next
  // assertion catches.
  X509_EXTENSION* utf8Ext = X509_get_ext(utf8.get(), X509_get_ext_by_NID(utf8.get(), NID_certificate_policies, -1));
  ASSERT_NE(utf8Ext, nullptr);
  EXPECT_TRUE(contains(bytesOfString(X509_EXTENSION_get_data(utf8Ext)),
                       fromHex("3023 06082B06010505070201 0C17 687474703A2F2F622E71756F727A656C2E746573742F31")));

  crypt::CrlDistPointsPtr dps(
      static_cast<CRL_DIST_POINTS*>(X509_get_ext_d2i(c.get(), NID_crl_distribution_points, nullptr, nullptr)));
  ASSERT_TRUE(dps);
  ASSERT_EQ(sk_DIST_POINT_num(dps.get()), 2);
  EXPECT_EQ(sk_GENERAL_NAME_value(sk_DIST_POINT_value(dps.get(), 0)->distpoint->name.fullname, 0)->type, GEN_DIRNAME);
  EXPECT_EQ(sk_GENERAL_NAME_value(sk_DIST_POINT_value(dps.get(), 1)->distpoint->name.fullname, 0)->type, GEN_URI);
}

TEST(TestPkiSelfTest, HolderDataOtherNamesCarryExactlyTheBytesAsked) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  const IcpHolderData& d = h.options().holder;
  // Lengths match the literals below: 8+11+11+15+6 = 51 for the 2.16.76.1.3.1 value and 12+3+4+22
  // = 41 for the 2.16.76.1.3.5 value.
  ASSERT_EQ(d.person.text().size(), 51U);
  ASSERT_EQ(d.voter.text().size(), 41U);

  std::string email;
  // The expected vectors also fix the order in which the otherNames appear in each certificate.
  EXPECT_EQ(otherNamesOf(h.ecpf, &email),
            (std::vector<OtherName>{{"2.16.76.1.3.1", V_ASN1_OCTET_STRING, "15031980" "12345678909" "12345678901" "000001234567890" "SSP SP"},
                                    {"2.16.76.1.3.6", V_ASN1_OCTET_STRING, "123456789012"},
                                    {"2.16.76.1.3.5", V_ASN1_OCTET_STRING, "012345678901" "123" "0456" "SAO JOSE DOS CAMPOS SP"}}));
  EXPECT_EQ(email, d.personEmail);
  EXPECT_EQ(otherNamesOf(h.ecnpj),
            (std::vector<OtherName>{{"2.16.76.1.3.4", V_ASN1_OCTET_STRING, d.responsible.text()},
                                    {"2.16.76.1.3.2", V_ASN1_OCTET_STRING, "JOAO DOS SANTOS TESTE"},
                                    {"2.16.76.1.3.3", V_ASN1_OCTET_STRING, "12345678000195"},
                                    {"2.16.76.1.3.7", V_ASN1_OCTET_STRING, "987654321098"}}));

  // Chosen inner types, and a deliberately malformed value whose length byte exceeds its content:
  // the extension holds exactly the bytes written out here by hand.
  const Cert c = CertificateBuilder()
                     .subjectAltName({GeneralName::otherName(icp::kCnpj, "12345678000195", StrType::Printable),
                                      GeneralName::otherName(icp::kCeiPerson, "1234", StrType::Ia5),
                                      GeneralName::otherNameRaw(icp::kPersonData, Bytes{0x04, 0x40, '1', '2', '3'})})
                     .build();
  // The raw extension value is read rather than decoded, because the last otherName is
  // deliberately malformed and a decoder could reject or alter it.
  X509_EXTENSION* san = X509_get_ext(c.get(), X509_get_ext_by_NID(c.get(), NID_subject_alt_name, -1));
  ASSERT_NE(san, nullptr);
  const Bytes expected = fromHex(
      "303C"
      "A019 0605604C010303 A010 130E 3132333435363738303030313935"
      "A00F 0605604C010306 A006 1604 31323334"
      "A00E 0605604C010301 A005 0440313233");
  // Both sides go through toHex so that a mismatch prints readable byte strings.
  EXPECT_EQ(toHex(bytesOfString(X509_EXTENSION_get_data(san))), toHex(expected));
}

TEST(TestPkiSelfTest, NamesSerialsTimesAndVersionAreWrittenAsAsked) {
  const Key key = Key::pooled(KeyKind::Rsa1024, 0);
  // join adds OU to the same RDN as the preceding CN, giving five entries in four RDNs, as the
  // table below expects.
  const Name subject = Name()
                           .add("C", "BR")
                           .add("O", "ICP-Brasil", StrType::Printable)
                           .add("CN", "Vaz")
                           .join("OU", "X")
                           .add("E", "vaz@quorzel.example");
  const Cert c = CertificateBuilder()
                     .version(1)
                     .subject(subject)
                     .key(key)
                     .serial(Bytes{0x8F, 0x12})
                     .notBefore(utc(2009, 5, 4, 13, 34, 43))
                     .notAfter(utc(2050, 1, 1))
                     .digest(Digest::Sha1)
                     .build();

  // OpenSSL reports the version field zero-based, so version(1) reads as 0, and a certificate
  // built without version() reads as 2.
  EXPECT_EQ(X509_get_version(c.get()), 0);
  EXPECT_EQ(X509_get_ext_count(c.get()), 0);
  // digest(Digest::Sha1) with an RSA key gives sha1WithRSAEncryption; X509_verify with the same
  // key returns 1 when the certificate is self-signed by it.
  EXPECT_EQ(X509_get_signature_nid(c.get()), NID_sha1WithRSAEncryption);
  EXPECT_EQ(X509_verify(c.get(), key.get()), 1);
  EXPECT_EQ(c.subjectDer(), subject.der());

  const X509_NAME* n = X509_get_subject_name(c.get());
  ASSERT_EQ(X509_NAME_entry_count(n), 5);
  // One row per name entry: expected attribute NID, string tag, and RDN index as returned by
  // X509_NAME_ENTRY_set.
  struct Expected {
    int nid;
    int type;
    int set;
  };
  const Expected table[] = {{NID_countryName, V_ASN1_PRINTABLESTRING, 0},
                            {NID_organizationName, V_ASN1_PRINTABLESTRING, 1},
                            {NID_commonName, V_ASN1_UTF8STRING, 2},
                            {NID_organizationalUnitName, V_ASN1_UTF8STRING, 2},  // same RDN, CN first
                            {NID_pkcs9_emailAddress, V_ASN1_IA5STRING, 3}};
  for (int i = 0; i < 5; ++i) {
    const X509_NAME_ENTRY* e = X509_NAME_get_entry(n, i);
    EXPECT_EQ(OBJ_obj2nid(X509_NAME_ENTRY_get_object(e)), table[i].nid) << i;
    EXPECT_EQ(ASN1_STRING_type(X509_NAME_ENTRY_get_data(e)), table[i].type) << i;
    EXPECT_EQ(X509_NAME_ENTRY_set(e), table[i].set) << i;
  }

  // 8F 12 reads as a negative number and is kept as written.
  EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(c.get())), -0x70EE);
  EXPECT_EQ(c.serialContent(), (Bytes{0x8F, 0x12}));
  // Content with a redundant leading zero byte is expected to make build() throw PkiError.
  EXPECT_THROW(CertificateBuilder().serial(Bytes{0x00, 0x00, 0x01}).build(), PkiError);

  // By RFC 5280, dates before 2050 use UTCTime and later ones GeneralizedTime, so 2009 and 2050
  // fall on either side.
  EXPECT_EQ(ASN1_STRING_type(X509_get0_notBefore(c.get())), V_ASN1_UTCTIME);
  EXPECT_EQ(ASN1_STRING_type(X509_get0_notAfter(c.get())), V_ASN1_GENERALIZEDTIME);
  EXPECT_EQ(textOf(bytesOfString(X509_get0_notBefore(c.get()))), "090504133443Z");
  // TimeForm::GeneralizedTime forces the four-digit year form even for 2009, giving
  // "20090504000000Z".
  const Cert forced = CertificateBuilder().key(key).validity(utc(2009, 5, 4), utc(2030, 1, 1), TimeForm::GeneralizedTime).build();
  EXPECT_EQ(textOf(bytesOfString(X509_get0_notBefore(forced.get()))), "20090504000000Z");
  EXPECT_EQ(X509_get_version(forced.get()), 2);

  const Key ec = Key::pooled(KeyKind::EcP256, 0);
  // With no issuedBy, the certificate is signed by its own key, so its authority key identifier
  // equals ec's key identifier and X509_verify with ec succeeds.
  const Cert ecCert = CertificateBuilder().key(ec).subjectKeyId().authorityKeyId().build();
  EXPECT_EQ(X509_get_signature_nid(ecCert.get()), NID_ecdsa_with_SHA256);
  EXPECT_EQ(X509_verify(ecCert.get(), ec.get()), 1);
  EXPECT_EQ(bytesOfString(X509_get0_authority_key_id(ecCert.get())), ec.keyIdentifier());

  // pooled keys with the same kind and index compare equal; a different index gives a different
  // key.
  EXPECT_TRUE(Key::pooled(KeyKind::Rsa1024, 0) == key);
  EXPECT_FALSE(Key::pooled(KeyKind::Rsa1024, 1) == key);
}

TEST(TestPkiSelfTest, CrlVerifiesAndListsItsEntriesWithReasons) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  // The expected serials link to other certificates: 00 8F 12 is ecnpj's serial content (see the
  // hierarchy test), so ecnpj shows as revoked while tsa, not listed, still verifies.
  const Crl crl = h.crlBuilder()
                      .crlNumber(0x123456789AB)
                      .revoke(h.ecpf, utc(2009, 5, 4, 13, 34, 43), reason::KeyCompromise)
                      .revoke(Bytes{0x00, 0x8F, 0x12}, utc(2009, 5, 5))
                      .revoke(Bytes{0x77}, utc(2010, 1, 1), reason::CessationOfOperation)
                      .build();
  crypt::EvpPkeyPtr issuerKey(X509_get_pubkey(h.intermediate.get()));
  // The CRL is signed with the intermediate's key, so its public key from the intermediate
  // certificate must verify it.
  EXPECT_EQ(X509_CRL_verify(crl.get(), issuerKey.get()), 1);
  // Zero-based again: 1 means a v2 CRL, needed for CRL and entry extensions.
  EXPECT_EQ(X509_CRL_get_version(crl.get()), 1);
  EXPECT_EQ(X509_CRL_get_signature_nid(crl.get()), NID_sha256WithRSAEncryption);

  const STACK_OF(X509_REVOKED)* revoked = X509_CRL_get_REVOKED(crl.get());
  ASSERT_EQ(sk_X509_REVOKED_num(revoked), 3);
  struct Expected {
    long serial;
    const char* date;
    // RFC 5280 reason codes: keyCompromise is 1 and cessationOfOperation is 5.
    int reason;  // -1: no reason extension
  };
  const Expected table[] = {{0x1A2B3C4D5E6F7081, "090504133443Z", 1}, {0x8F12, "090505000000Z", -1}, {0x77, "100101000000Z", 5}};
  for (int i = 0; i < 3; ++i) {
    const X509_REVOKED* r = sk_X509_REVOKED_value(revoked, i);
    EXPECT_EQ(ASN1_INTEGER_get(X509_REVOKED_get0_serialNumber(r)), table[i].serial) << i;
    EXPECT_EQ(textOf(bytesOfString(X509_REVOKED_get0_revocationDate(r))), table[i].date) << i;
    // Returns null for the entry revoked without a reason, which the loop maps to -1.
    Asn1EnumeratedPtr reason(static_cast<ASN1_ENUMERATED*>(X509_REVOKED_get_ext_d2i(r, NID_crl_reason, nullptr, nullptr)));
    EXPECT_EQ(reason ? ASN1_ENUMERATED_get(reason.get()) : -1, table[i].reason) << i;
  }

  // The CRL number exceeds 32 bits, so ASN1_INTEGER_get_int64 is used; it returns 1 on success.
  crypt::Asn1IntegerPtr number(static_cast<ASN1_INTEGER*>(X509_CRL_get_ext_d2i(crl.get(), NID_crl_number, nullptr, nullptr)));
  int64_t value = 0;
  ASSERT_TRUE(number);
  ASSERT_EQ(ASN1_INTEGER_get_int64(&value, number.get()), 1);
  EXPECT_EQ(value, 0x123456789AB);
  crypt::AuthorityKeyIdPtr aki(static_cast<AUTHORITY_KEYID*>(X509_CRL_get_ext_d2i(crl.get(), NID_authority_key_identifier, nullptr, nullptr)));
  ASSERT_TRUE(aki);
  EXPECT_EQ(bytesOfString(aki->keyid), bytesOfString(X509_get0_subject_key_id(h.intermediate.get())));

  // OpenSSL's chain check finds the revoked certificates in it, and only them.
  EXPECT_EQ(verifyChain(h.ecpf, {h.intermediate}, h.root, &crl), X509_V_ERR_CERT_REVOKED);
  EXPECT_EQ(verifyChain(h.ecnpj, {h.intermediate}, h.root, &crl), X509_V_ERR_CERT_REVOKED);
  EXPECT_EQ(verifyChain(h.tsa, {h.intermediate}, h.root, &crl), X509_V_OK);

  // version(1), noNextUpdate and no extension calls are expected to give a v1 CRL with no
  // nextUpdate and no extensions at all.
  const Crl v1 = CrlBuilder().issuer(h.root).version(1).noNextUpdate().digest(Digest::Sha1).revoke(Bytes{0x02}, utc(2009, 1, 1)).build();
  crypt::EvpPkeyPtr rootKey(X509_get_pubkey(h.root.get()));
  EXPECT_EQ(X509_CRL_verify(v1.get(), rootKey.get()), 1);
  EXPECT_EQ(X509_CRL_get_version(v1.get()), 0);
  EXPECT_EQ(X509_CRL_get0_nextUpdate(v1.get()), nullptr);
  EXPECT_EQ(X509_CRL_get_ext_count(v1.get()), 0);
  EXPECT_EQ(X509_CRL_get_signature_nid(v1.get()), NID_sha1WithRSAEncryption);

  // PEM: markers, 64-character lines, and the same DER inside; bare base64 is the DER too.
  const std::string pem = crl.pem();
  // rfind with start position 0 matches only at the beginning, so this checks that the PEM starts
  // with the marker line.
  ASSERT_EQ(pem.rfind("-----BEGIN X509 CRL-----\n", 0), 0U);
  std::istringstream lines(pem);
  std::string line, body;
  std::vector<std::size_t> lengths;
  while (std::getline(lines, line)) {
    if (line.starts_with("-----")) continue;
    lengths.push_back(line.size());
    body += line;
  }
  ASSERT_FALSE(lengths.empty());
  // Every base64 line except the last must be exactly 64 characters; the last may be shorter.
  for (std::size_t i = 0; i + 1 < lengths.size(); ++i) EXPECT_EQ(lengths[i], 64U);
  EXPECT_LE(lengths.back(), 64U);
  EXPECT_TRUE(pem.ends_with("-----END X509 CRL-----\n"));
  EXPECT_EQ(fromBase64(body), crl.der());
  // base64(76, "\r\n") wraps at 76 columns with CRLF; decoding it must still give the same DER.
  EXPECT_EQ(fromBase64(crl.base64(76, "\r\n")), crl.der());
}

TEST(TestPkiSelfTest, CmsMessagesVerifyAndKeepTheChosenOrderAndAttributes) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  const Bytes content = bytesOf("conteudo assinado");
  const Crl crl = h.crlBuilder().build();
  CmsOptions o;
  // Two signers with different options: the first adds signed attributes of its own, the second
  // uses SHA-1 and leaves signingTime out.
  o.signers = {CmsSigner{.cert = h.ecpf,
                         .extraSigned = {attr::signingTime(utc(2009, 5, 4, 13, 34, 43)), attr::documentName("contrato.pdf")}},
               CmsSigner{.cert = h.ecnpj, .digest = Digest::Sha1, .signingTime = false}};
  o.extraCertificates = {h.intermediate};
  o.crls = {crl};
  const Bytes p7s = cmsSign(content, o);

  // d2i_CMS_ContentInfo advances `p`, so a local copy of the data pointer is passed; a parse
  // failure gives an empty pointer.
  auto decode = [](const Bytes& der) {
    const unsigned char* p = der.data();
    return crypt::CmsContentInfoPtr(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())));
  };
  // Verifies against a store holding root and intermediate, then also requires the output content
  // to equal the detached bytes if given, otherwise the attached `content`.
  auto verifies = [&](const Bytes& der, const Bytes* detachedContent = nullptr) {
    auto cms = decode(der);
    if (!cms) return false;
    auto store = storeWith(h.root);
    X509_STORE_add_cert(store.get(), h.intermediate.get());
    // A null BIO tells CMS_verify the content is attached.
    crypt::BioPtr dcont(detachedContent ? BIO_new_mem_buf(detachedContent->data(), static_cast<int>(detachedContent->size())) : nullptr);
    crypt::BioPtr out(BIO_new(BIO_s_mem()));
    // CMS_BINARY stops CMS_verify from translating line endings, so the content is hashed as raw
    // bytes.
    const bool ok = CMS_verify(cms.get(), nullptr, store.get(), dcont.get(), out.get(), CMS_BINARY) == 1;
    char* data = nullptr;
    const long n = BIO_get_mem_data(out.get(), &data);
    // An ok signature still fails here if the content written to `out` differs from what was
    // expected.
    return ok && Bytes(data, data + n) == (detachedContent ? *detachedContent : Bytes(content));
  };
  EXPECT_TRUE(verifies(p7s));

  auto cms = decode(p7s);
  ASSERT_TRUE(cms);
  STACK_OF(CMS_SignerInfo)* sis = CMS_get0_SignerInfos(cms.get());
  // Signer order must follow CmsOptions::signers.
  ASSERT_EQ(sk_CMS_SignerInfo_num(sis), 2);
  CMS_SignerInfo* si0 = sk_CMS_SignerInfo_value(sis, 0);
  CMS_SignerInfo* si1 = sk_CMS_SignerInfo_value(sis, 1);
  EXPECT_EQ(CMS_SignerInfo_cert_cmp(si0, h.ecpf.get()), 0);
  EXPECT_EQ(CMS_SignerInfo_cert_cmp(si1, h.ecnpj.get()), 0);

  crypt::X509StackPtr certs(CMS_get1_certs(cms.get()));
  // Certificates appear as signer certificates in signer order, then extraCertificates.
  ASSERT_EQ(sk_X509_num(certs.get()), 3);
  EXPECT_EQ(X509_cmp(sk_X509_value(certs.get(), 0), h.ecpf.get()), 0);
  EXPECT_EQ(X509_cmp(sk_X509_value(certs.get(), 1), h.ecnpj.get()), 0);
  EXPECT_EQ(X509_cmp(sk_X509_value(certs.get(), 2), h.intermediate.get()), 0);
  crypt::X509CrlStackPtr crls(CMS_get1_crls(cms.get()));
  EXPECT_EQ(sk_X509_CRL_num(crls.get()), 1);

  crypt::Asn1ObjectPtr nameOid(OBJ_txt2obj("1.3.6.1.4.1.311.88.2.1", 1));
  const X509_ATTRIBUTE* name = CMS_signed_get_attr(si0, CMS_signed_get_attr_by_OBJ(si0, nameOid.get(), -1));
  ASSERT_NE(name, nullptr);
  // The attribute's first value is read; its type must be OCTET STRING holding the name as
  // UTF-16LE.
  const ASN1_TYPE* nameValue = X509_ATTRIBUTE_get0_type(const_cast<X509_ATTRIBUTE*>(name), 0);
  ASSERT_EQ(nameValue->type, V_ASN1_OCTET_STRING);
  EXPECT_EQ(bytesOfString(nameValue->value.octet_string), widenToUtf16Le("contrato.pdf"));
  const X509_ATTRIBUTE* time = CMS_signed_get_attr(si0, CMS_signed_get_attr_by_NID(si0, NID_pkcs9_signingTime, -1));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(textOf(bytesOfString(X509_ATTRIBUTE_get0_type(const_cast<X509_ATTRIBUTE*>(time), 0)->value.utctime)), "090504133443Z");
  // -1 means no signingTime attribute on the second signer, as asked by signingTime = false.
  EXPECT_EQ(CMS_signed_get_attr_by_NID(si1, NID_pkcs9_signingTime, -1), -1);
  X509_ALGOR* digestAlg = nullptr;
  CMS_SignerInfo_get0_algs(si1, nullptr, nullptr, &digestAlg, nullptr);
  const ASN1_OBJECT* digestObj = nullptr;
  X509_ALGOR_get0(&digestObj, nullptr, nullptr, digestAlg);
  EXPECT_EQ(OBJ_obj2nid(digestObj), NID_sha1);

  // Signer without signed attributes, identified by key identifier; unsigned attributes in the order
  // given even where DER order would differ (the first one here is the longer).
  CmsOptions plain;
  plain.signers = {CmsSigner{.cert = h.ecnpj,
                             .signedAttributes = false,
                             .unsignedAttributes = {{"1.2.3.4.1", {der::octetString(Bytes(200, 0x55))}},
                                                    {"1.2.3.4.2", {der::integer(7)}}},
                             .useKeyIdentifier = true}};
  plain.extraCertificates = {h.intermediate};
  const Bytes plainDer = cmsSign(content, plain);
  EXPECT_TRUE(verifies(plainDer));
  auto plainCms = decode(plainDer);
  CMS_SignerInfo* plainSi = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(plainCms.get()), 0);
  // CMS_signed_get_attr_count can return -1 when there are no signed attributes at all, so both 0
  // and -1 pass.
  EXPECT_LE(CMS_signed_get_attr_count(plainSi), 0);
  ASN1_OCTET_STRING* keyId = nullptr;
  // When the signer is identified by subjectKeyIdentifier, the key id is set and issuer and serial
  // stay null.
  ASSERT_EQ(CMS_SignerInfo_get0_signer_id(plainSi, &keyId, nullptr, nullptr), 1);
  ASSERT_NE(keyId, nullptr);
  EXPECT_EQ(bytesOfString(keyId), h.ecnpj.key().keyIdentifier());
  ASSERT_EQ(CMS_unsigned_get_attr_count(plainSi), 2);
  EXPECT_EQ(oidText(X509_ATTRIBUTE_get0_object(CMS_unsigned_get_attr(plainSi, 0))), "1.2.3.4.1");
  EXPECT_EQ(oidText(X509_ATTRIBUTE_get0_object(CMS_unsigned_get_attr(plainSi, 1))), "1.2.3.4.2");

  // Damaging signer 1's signature, or the content, must make verification fail.
  EXPECT_FALSE(verifies(cmsCorruptSignature(p7s, 1)));
  EXPECT_FALSE(verifies(cmsCorruptContent(p7s)));

  // This overload's last argument asks for detached content, so verification needs the content
  // supplied separately.
  const Bytes detached = cmsSign(content, h.ecpf, Digest::Sha256, true);
  EXPECT_EQ(CMS_is_detached(decode(detached).get()), 1);
  EXPECT_TRUE(verifies(detached, &content));
  const Bytes other = bytesOf("outro conteudo");
  EXPECT_FALSE(verifies(detached, &other));

  // With no signers, the result carries only the content and the one extra certificate.
  CmsOptions certsOnly;
  certsOnly.extraCertificates = {h.root};
  auto empty = decode(cmsSign(content, certsOnly));
  ASSERT_TRUE(empty);
  EXPECT_EQ(sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(empty.get())), 0);
  ASN1_OCTET_STRING** encapsulated = CMS_get0_content(empty.get());
  ASSERT_TRUE(encapsulated != nullptr && *encapsulated != nullptr);
  EXPECT_EQ(bytesOfString(*encapsulated), content);
  crypt::X509StackPtr onlyCerts(CMS_get1_certs(empty.get()));
  EXPECT_EQ(sk_X509_num(onlyCerts.get()), 1);
}

TEST(TestPkiSelfTest, TimestampTokenCarriesTheChosenFieldsAndVerifies) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  const Bytes p7s = cmsSign(bytesOf("documento"), h.ecpf);
  // The timestamp covers the signature value of signer 0, as a timeStampToken for that signer
  // does.
  const Bytes signature = cmsSignatureValue(p7s, 0);
  TimestampBuilder tb;
  tb.tsa(h.tsa)
      .imprintOf(Digest::Sha1, signature)
      .genTime(utc(2009, 5, 4, 13, 34, 43), "25")
      .serialContent({0x01, 0x02, 0x03, 0x04, 0x05})
      .policy("2.16.76.1.7")
      .accuracy({.seconds = 1, .millis = 500})
      .ordering(false)
      .nonce(0x1234567890)
      .extraCertificates({h.intermediate});
  const Bytes token = tb.token();

  const unsigned char* p = token.data();
  // The token is parsed as PKCS7 because OpenSSL's TS functions work on PKCS7 structures.
  Pkcs7Ptr p7(d2i_PKCS7(nullptr, &p, static_cast<long>(token.size())));
  ASSERT_TRUE(p7);
  ASSERT_TRUE(PKCS7_type_is_signed(p7.get()));
  EXPECT_EQ(X509_cmp(sk_X509_value(p7->d.sign->cert, 0), h.tsa.get()), 0);  // the TSA certificate comes first
  crypt::TsTstInfoPtr info(PKCS7_to_TS_TST_INFO(p7.get()));
  ASSERT_TRUE(info);
  EXPECT_EQ(TS_TST_INFO_get_version(info.get()), 1);
  EXPECT_EQ(oidText(TS_TST_INFO_get_policy_id(info.get())), "2.16.76.1.7");
  EXPECT_EQ(textOf(bytesOfString(TS_TST_INFO_get_time(info.get()))), "20090504133443.25Z");
  TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info.get());
  // imprintOf hashes the given data, so the imprint is the SHA-1 of the signature, not the
  // signature itself.
  EXPECT_EQ(bytesOfString(TS_MSG_IMPRINT_get_msg(imprint)), sha1Of(signature));
  const ASN1_OBJECT* imprintAlg = nullptr;
  X509_ALGOR_get0(&imprintAlg, nullptr, nullptr, TS_MSG_IMPRINT_get_algo(imprint));
  EXPECT_EQ(OBJ_obj2nid(imprintAlg), NID_sha1);
  int64_t nonce = 0;
  // The nonce exceeds 32 bits, so the int64 getter is used.
  ASSERT_EQ(ASN1_INTEGER_get_int64(&nonce, TS_TST_INFO_get_nonce(info.get())), 1);
  EXPECT_EQ(nonce, 0x1234567890);
  EXPECT_EQ(TS_TST_INFO_get_ordering(info.get()), 0);
  const TS_ACCURACY* acc = TS_TST_INFO_get_accuracy(info.get());
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(ASN1_INTEGER_get(TS_ACCURACY_get_seconds(acc)), 1);
  EXPECT_EQ(ASN1_INTEGER_get(TS_ACCURACY_get_millis(acc)), 500);
  // micros was left unset in Accuracy, so the field is absent and the getter returns null.
  EXPECT_EQ(TS_ACCURACY_get_micros(acc), nullptr);
  // Serial 01 02 03 04 05, and ordering false written out (BOOLEAN 00) just before the nonce.
  EXPECT_TRUE(contains(tb.tstInfo(), fromHex("02050102030405")));
  EXPECT_TRUE(contains(tb.tstInfo(), fromHex("010100 0205 1234567890")));
  // TimestampBuilder(tb) copies the builder, so only the copy drops the NULL parameters and tb
  // stays as built.
  EXPECT_TRUE(contains(TimestampBuilder(tb).imprintNullParams(false).tstInfo(), fromHex("3007 0605 2B0E03021A 0414")));

  // OpenSSL's own token verification: signature, ESS signing certificate, TSA purpose, imprint.
  TsVerifyCtxPtr ctx(TS_VERIFY_CTX_new());
  // Only signature, version and imprint are checked; policy, nonce and TSA name are not.
  TS_VERIFY_CTX_set_flags(ctx.get(), TS_VFY_SIGNATURE | TS_VFY_VERSION | TS_VFY_IMPRINT);
  // The context takes ownership of the store and the certificate stack, hence release().
  TS_VERIFY_CTX_set_store(ctx.get(), storeWith(h.root).release());
  TS_VERIFY_CTS_set_certs(ctx.get(), stackOf({h.intermediate}).release());
  const Bytes digest = sha1Of(signature);
  // The context takes ownership of the imprint and frees it with OPENSSL_free, so it gets its own
  // OpenSSL-allocated copy.
  auto* copy = static_cast<unsigned char*>(OPENSSL_memdup(digest.data(), digest.size()));
  TS_VERIFY_CTX_set_imprint(ctx.get(), copy, static_cast<long>(digest.size()));
  EXPECT_EQ(TS_RESP_verify_token(ctx.get(), p7.get()), 1);

  // Attached to the signer as the unsigned timeStampToken attribute, exactly as made.
  const Bytes stamped = cmsAttachTimestamp(p7s, 0, token);
  const unsigned char* q = stamped.data();
  crypt::CmsContentInfoPtr cms(d2i_CMS_ContentInfo(nullptr, &q, static_cast<long>(stamped.size())));
  ASSERT_TRUE(cms);
  auto store = storeWith(h.root);
  X509_STORE_add_cert(store.get(), h.intermediate.get());
  // Null content and output BIOs: the content is attached and not needed back; attaching the token
  // must leave signer 0's signature valid.
  EXPECT_EQ(CMS_verify(cms.get(), nullptr, store.get(), nullptr, nullptr, CMS_BINARY), 1);
  CMS_SignerInfo* si = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0);
  // Exactly one unsigned attribute: cmsAttachTimestamp adds the token and nothing else.
  ASSERT_EQ(CMS_unsigned_get_attr_count(si), 1);
  X509_ATTRIBUTE* a = CMS_unsigned_get_attr(si, 0);
  EXPECT_EQ(oidText(X509_ATTRIBUTE_get0_object(a)), "1.2.840.113549.1.9.16.2.14");
  const ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(a, 0);
  ASSERT_EQ(value->type, V_ASN1_SEQUENCE);
  // The attribute value is the full SEQUENCE encoding, so it must equal the token bytes as made.
  EXPECT_EQ(bytesOfString(value->value.sequence), token);
}

TEST(TestPkiSelfTest, Pkcs12AndTempDirRoundTrip) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  const Bytes der = makePkcs12(h.ecpf, "senha", h.chain(), "Maria");
  std::filesystem::path written;
  {
    // Files written in the TempDir are removed when it leaves this scope, which the check after
    // the block confirms.
    TempDir dir;
    // The relative path has a subfolder, so write must create it first.
    written = dir.write("sub/maria.p12", der);
    EXPECT_EQ(readFile(written), der);
  }
  EXPECT_FALSE(std::filesystem::exists(written));

  const unsigned char* p = der.data();
  crypt::Pkcs12Ptr p12(d2i_PKCS12(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_TRUE(p12);
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* ca = nullptr;
  // PKCS12_parse hands out new objects, which the owners below free.
  ASSERT_EQ(PKCS12_parse(p12.get(), "senha", &key, &cert, &ca), 1);
  crypt::EvpPkeyPtr keyOwner(key);
  crypt::X509Ptr certOwner(cert);
  crypt::X509StackPtr caOwner(ca);
  EXPECT_EQ(X509_cmp(cert, h.ecpf.get()), 0);
  EXPECT_EQ(EVP_PKEY_eq(key, h.ecpf.key().get()), 1);
  // The CA list holds the certificates passed as h.chain(); two are expected here.
  EXPECT_EQ(sk_X509_num(ca), 2);
  // A wrong password must fail the MAC check; length -1 makes OpenSSL take the password's string
  // length.
  EXPECT_EQ(PKCS12_verify_mac(p12.get(), "errada", -1), 0);
}

TEST(TestPkiSelfTest, PooledKeysAreKeptInTheKeyCacheFolder) {
  TempDir dir;
  // The variable's previous value is saved so the key cache folder can be set back once the keys
  // are made.
  const char* previous = std::getenv("QUORZEL_TESTPKI_KEY_CACHE");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("QUORZEL_TESTPKI_KEY_CACHE", dir.path().c_str(), 1);
  // A file that is not a key sits where key 43 would be cached, so pooled must replace it with a
  // real key.
  dir.write("ecp256-43.pem", std::string_view("not a key"));
  const Key fresh = Key::pooled(KeyKind::EcP256, 42);
  const Key replaced = Key::pooled(KeyKind::EcP256, 43);
  // The variable is restored before any ASSERT can return early, so a failure does not leak the
  // temporary folder into later tests.
  if (previous != nullptr) {
    ::setenv("QUORZEL_TESTPKI_KEY_CACHE", saved.c_str(), 1);
  } else {
    ::unsetenv("QUORZEL_TESTPKI_KEY_CACHE");
  }

  // Each cache file must hold a private key equal to the one returned, showing key 42 was stored
  // and key 43's bad file was overwritten.
  for (const auto& [name, key] : {std::pair{"ecp256-42.pem", fresh}, std::pair{"ecp256-43.pem", replaced}}) {
    crypt::BioPtr bio(BIO_new_file((dir.path() / name).c_str(), "rb"));
    ASSERT_TRUE(bio) << name;
    crypt::EvpPkeyPtr cached(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(cached) << name;
    EXPECT_EQ(EVP_PKEY_eq(cached.get(), key.get()), 1) << name;
  }
  // Asking again for the same kind and index must give the same key.
  EXPECT_TRUE(Key::pooled(KeyKind::EcP256, 42) == fresh);
}

}  // namespace
