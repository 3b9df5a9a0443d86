/*
 * Builds CMS SignedData messages for tests and edits existing ones at the DER level. cmsSign lets
 * OpenSSL create and sign the message, then parses the output into a DerTree and rewrites it. It
 * restores the SignerInfo order of the options, removes and re-signs around a signingTime that was
 * not requested, and appends unsigned attributes. It then replaces the certificate and CRL fields
 * with what the options ask for. The other functions parse a message, change one node, mark what
 * changed with touch() and encode the tree again.
 */
#include "tests/support/Cms.h"

#include "platform/crypt/OpenSslHandles.h"
#include "tests/support/Der.h"
#include "tests/support/DerTree.h"

#include <openssl/err.h>

#include <memory>

namespace qz::testpki {

namespace {

using X509AttributePtr = std::unique_ptr<X509_ATTRIBUTE, crypt::OpenSslDeleter<X509_ATTRIBUTE_free>>;

constexpr unsigned char kCertificatesTag = 0xA0;  // [0] IMPLICIT CertificateSet
constexpr unsigned char kCrlsTag = 0xA1;          // [1] IMPLICIT RevocationInfoChoices
constexpr unsigned char kSignedAttrsTag = 0xA0;   // SignerInfo [0] IMPLICIT signedAttrs
constexpr unsigned char kUnsignedAttrsTag = 0xA1; // SignerInfo [1] IMPLICIT unsignedAttrs

// ContentInfo { contentType, [0] EXPLICIT SignedData }
DerTree& signedData(DerTree& contentInfo) {
  // The content must be the [0] EXPLICIT wrapper in the second child, and the SignedData is that
  // wrapper's only child.
  if (contentInfo.tag() != der::kSequence || contentInfo.children().size() < 2 || contentInfo.at(1).tag() != 0xA0)
    throw PkiError("CMS: not a ContentInfo with content");
  DerTree& sd = contentInfo.at(1).at(0);
  // version, digestAlgorithms, encapContentInfo, [certificates], [crls], signerInfos
  if (sd.tag() != der::kSequence || sd.children().size() < 4 || sd.children().back().tag() != der::kSet)
    throw PkiError("CMS: not a SignedData");
  return sd;
}

// Relies on the shape checked in signedData.
DerTree& signerInfos(DerTree& sd) { return sd.mutableChildren().back(); }

DerTree& signerInfo(DerTree& sd, int index) {
  DerTree& infos = signerInfos(sd);
  // Indexes outside 0 to count minus 1 throw PkiError.
  if (index < 0 || static_cast<std::size_t>(index) >= infos.children().size())
    throw PkiError("CMS: no SignerInfo at index " + std::to_string(index));
  return infos.at(static_cast<std::size_t>(index));
}

// The signature OCTET STRING of a SignerInfo: its first universal OCTET STRING child.
DerTree& signatureNode(DerTree& si) {
  // The version is an INTEGER, sid is a SEQUENCE or a [0], algorithms are SEQUENCEs and the
  // attribute sets carry context tags, so the first universal OCTET STRING is the signature.
  for (auto& c : si.mutableChildren())
    if (c.tag() == der::kOctetString) return c;
  throw PkiError("CMS: SignerInfo without a signature");
}

void appendUnsigned(DerTree& si, const Attribute& attribute) {
  DerTree parsed = DerTree::parse(attribute.der());
  auto& kids = si.mutableChildren();
  // Unsigned attributes are the last field of a SignerInfo, so an existing [1] set can only be the
  // last child. Otherwise a new one is added at the end.
  if (!kids.empty() && kids.back().tag() == kUnsignedAttrsTag) {
    kids.back().mutableChildren().push_back(std::move(parsed));
    kids.back().touch();
  } else {
    kids.push_back(DerTree::constructed(kUnsignedAttrsTag, {std::move(parsed)}));
  }
  si.touch();
}

void replaceOptionalField(DerTree& sd, unsigned char tag, std::vector<DerTree> elements) {
  auto& kids = sd.mutableChildren();
  // Every field with this tag is removed first, so the call replaces rather than adds, and an
  // empty list leaves the field out.
  std::erase_if(kids, [tag](const DerTree& t) { return t.tag() == tag; });
  if (!elements.empty()) {
    // Certificates come right after encapContentInfo, the lists after the certificates.
    std::size_t pos = 3;
    // With certificates present the children are version, digestAlgorithms, encapContentInfo, [0]
    // and so on, so the CRLs go to index 4.
    if (tag == kCrlsTag && kids.size() > 3 && kids[3].tag() == kCertificatesTag) pos = 4;
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(pos), DerTree::constructed(tag, std::move(elements)));
  }
  sd.touch();
}

std::vector<DerTree> certElements(const std::vector<Cert>& certs) {
  std::vector<DerTree> out;
  for (const auto& c : certs) out.push_back(DerTree::parse(c.der()));
  return out;
}

std::vector<DerTree> crlElements(const std::vector<Crl>& crls) {
  std::vector<DerTree> out;
  for (const auto& c : crls) out.push_back(DerTree::parse(c.der()));
  return out;
}

Bytes expectedSid(const CmsSigner& s) {
  // The result is compared with the DER of each SignerInfo's sid. It is a [0] holding the subject
  // key identifier, or an IssuerAndSerialNumber SEQUENCE.
  if (s.useKeyIdentifier) {
    const ASN1_OCTET_STRING* ski = X509_get0_subject_key_id(s.cert.get());
    if (ski == nullptr) throw PkiError("cmsSign: useKeyIdentifier needs a subject key identifier");
    return der::implicitTag(0, Bytes(ASN1_STRING_get0_data(ski), ASN1_STRING_get0_data(ski) + ASN1_STRING_length(ski)));
  }
  return der::seq({s.cert.issuerDer(), der::integerContent(s.cert.serialContent())});
}

bool hasAttribute(const std::vector<Attribute>& list, const std::string& dottedOid) {
  for (const auto& a : list)
    if (der::dotted(a.oid) == dottedOid) return true;
  return false;
}

// Removes the signingTime attribute OpenSSL added and signs the remaining signed attributes again.
void dropSigningTime(DerTree& si, const CmsSigner& s) {
  DerTree* attrs = nullptr;
  for (auto& c : si.mutableChildren())
    if (c.tag() == kSignedAttrsTag) attrs = &c;
  // A SignerInfo without signed attributes has no signingTime to drop.
  if (attrs == nullptr) return;
  const Bytes signingTimeOid = der::oid("1.2.840.113549.1.9.5");
  std::erase_if(attrs->mutableChildren(),
                [&](const DerTree& a) { return !a.children().empty() && a.at(0).encode() == signingTimeOid; });
  attrs->touch();
  // The signature covers the attributes encoded as a SET OF, not with their [0] tag.
  const Bytes asSet = der::tlv(der::kSet, der::contentOf(attrs->encode()));
  // Only the signed attributes changed, so the signature is computed again over them with the
  // signer's key and digest, and the result goes into the existing OCTET STRING.
  signatureNode(si).setContent(s.cert.key().sign(s.digest, asSet));
  si.touch();
}

Bytes i2dCms(CMS_ContentInfo* cms) {
  const int len = i2d_CMS_ContentInfo(cms, nullptr);
  if (len <= 0) throwOpenSsl("i2d_CMS_ContentInfo");
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_CMS_ContentInfo(cms, &p);
  return out;
}

X509AttributePtr toX509Attribute(const Attribute& a) {
  const Bytes d = a.der();
  const unsigned char* p = d.data();
  X509AttributePtr x(d2i_X509_ATTRIBUTE(nullptr, &p, static_cast<long>(d.size())));
  if (!x) throwOpenSsl("d2i_X509_ATTRIBUTE " + a.oid);
  return x;
}

}  // namespace

Bytes cmsSign(const Bytes& content, const CmsOptions& options) {
  ERR_clear_error();  // report only this call's errors
  // CMS_BINARY keeps the content bytes as given, without MIME line-ending conversion; the same
  // flags go to CMS_sign and CMS_final.
  const unsigned int finalFlags = CMS_BINARY | (options.detached ? CMS_DETACHED : 0U);
  // CMS_PARTIAL returns an unsigned structure, so signers can be added before CMS_final.
  crypt::CmsContentInfoPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, CMS_PARTIAL | finalFlags));
  if (!cms) throwOpenSsl("CMS_sign");
  if (!options.contentType.empty()) {
    crypt::Asn1ObjectPtr type(OBJ_txt2obj(options.contentType.c_str(), 0));
    if (!type || CMS_set1_eContentType(cms.get(), type.get()) != 1) throwOpenSsl("CMS_set1_eContentType");
  }
  if (CMS_set_detached(cms.get(), options.detached ? 1 : 0) != 1) throwOpenSsl("CMS_set_detached");

  for (const auto& s : options.signers) {
    if (!s.cert || !s.cert.key()) throw PkiError("cmsSign: a signer needs its certificate and private key");
    // CMS_NOCERTS keeps OpenSSL from adding certificates, because the certificate field is
    // rewritten below from the options.
    unsigned int flags = CMS_PARTIAL | CMS_BINARY | CMS_NOSMIMECAP | CMS_NOCERTS;
    if (!s.signedAttributes) flags |= CMS_NOATTR;
    if (s.useKeyIdentifier) flags |= CMS_USE_KEYID;
    CMS_SignerInfo* si = CMS_add1_signer(cms.get(), s.cert.get(), s.cert.key().get(), evpDigest(s.digest), flags);
    if (si == nullptr) throwOpenSsl("CMS_add1_signer");
    if (s.signedAttributes) {
      for (const auto& a : s.extraSigned)
        if (CMS_signed_add1_attr(si, toX509Attribute(a).get()) != 1) throwOpenSsl("CMS_signed_add1_attr " + a.oid);
    } else if (!s.extraSigned.empty()) {
      // Without signed attributes there is no set to put extra attributes in.
      throw PkiError("cmsSign: extraSigned needs signedAttributes");
    }
  }

  // OpenSSL cannot finalise a message without signers (there is nothing to digest); such a
  // message gets its content written in below.
  if (!options.signers.empty()) {
    crypt::BioPtr in(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
    // CMS_final reads the content from the memory BIO, digests it and computes every signature.
    if (!in || CMS_final(cms.get(), in.get(), nullptr, finalFlags) != 1) throwOpenSsl("CMS_final");
  }

  DerTree tree = DerTree::parse(i2dCms(cms.get()));
  DerTree& sd = signedData(tree);
  if (options.signers.empty()) {
    // EncapsulatedContentInfo { eContentType, [0] EXPLICIT OCTET STRING OPTIONAL }
    DerTree& encap = sd.at(2);
    auto& kids = encap.mutableChildren();
    // Only eContentType is kept. Then a message that is not detached gets the content as a [0]
    // OCTET STRING.
    kids.resize(1);
    if (!options.detached)
      kids.push_back(DerTree::constructed(0xA0, {DerTree::primitive(der::kOctetString, content)}));
    encap.touch();
  }

  // SignerInfos back in the order of options.signers.
  DerTree& infos = signerInfos(sd);
  // A copy of the SignerInfos; each one is erased once matched, so two identical signer entries
  // take different SignerInfos.
  std::vector<DerTree> pool = infos.children();
  std::vector<DerTree> ordered;
  for (const auto& s : options.signers) {
    const Bytes sid = expectedSid(s);
    const Bytes digestAlg = der::algorithm(digestOid(s.digest), false);
    auto match = pool.end();
    for (auto it = pool.begin(); it != pool.end(); ++it) {
      if (it->children().size() < 3 || it->at(1).encode() != sid) continue;
      // The first SignerInfo with the right sid is a fallback. A SignerInfo whose digest algorithm
      // matches, with or without NULL parameters, is preferred, so the same certificate signing
      // with two digests gets the right one for each.
      if (match == pool.end()) match = it;
      const Bytes alg = it->at(2).encode();
      if (alg == digestAlg || alg == der::algorithm(digestOid(s.digest), true)) {
        match = it;
        break;
      }
    }
    if (match == pool.end()) throw PkiError("cmsSign: a SignerInfo does not match its signer");
    ordered.push_back(std::move(*match));
    pool.erase(match);
  }
  infos.mutableChildren() = std::move(ordered);
  infos.touch();

  for (std::size_t i = 0; i < options.signers.size(); ++i) {
    const CmsSigner& s = options.signers[i];
    DerTree& si = infos.at(i);
    // dropSigningTime removes every signingTime, so it is skipped when the caller supplied one in
    // extraSigned.
    if (s.signedAttributes && !s.signingTime && !hasAttribute(s.extraSigned, "1.2.840.113549.1.9.5"))
      dropSigningTime(si, s);
    // Unsigned attributes are added after any re-signing; they are not covered by the signature.
    for (const auto& a : s.unsignedAttributes) appendUnsigned(si, a);
  }

  std::vector<Cert> certs;
  if (options.certificates) {
    // An explicit list is used as it is; an empty one leaves the field out.
    certs = *options.certificates;
  } else {
    // Certificates are compared by DER, so a certificate shared by several signers appears once,
    // with the signers' certificates first and the extras after.
    auto addOnce = [&certs](const Cert& c) {
      const Bytes d = c.der();
      for (const auto& have : certs)
        if (have.der() == d) return;
      certs.push_back(c);
    };
    for (const auto& s : options.signers)
      if (s.includeCertificate) addOnce(s.cert);
    for (const auto& c : options.extraCertificates) addOnce(c);
  }
  replaceOptionalField(sd, kCertificatesTag, certElements(certs));
  replaceOptionalField(sd, kCrlsTag, crlElements(options.crls));
  return tree.encode();
}

Bytes cmsSign(const Bytes& content, const Cert& signer, Digest digest, bool detached) {
  CmsOptions o;
  o.detached = detached;
  o.signers.push_back(CmsSigner{.cert = signer, .digest = digest});
  return cmsSign(content, o);
}

Bytes cmsSignatureValue(const Bytes& cms, int signerIndex) {
  DerTree tree = DerTree::parse(cms);
  // Returns the content octets of the signature, without tag and length.
  return signatureNode(signerInfo(signedData(tree), signerIndex)).content();
}

Bytes cmsAddUnsignedAttribute(const Bytes& cms, int signerIndex, const Attribute& attribute) {
  DerTree tree = DerTree::parse(cms);
  appendUnsigned(signerInfo(signedData(tree), signerIndex), attribute);
  return tree.encode();
}

Bytes cmsAttachTimestamp(const Bytes& cms, int signerIndex, const Bytes& token) {
  return cmsAddUnsignedAttribute(cms, signerIndex, attr::timestampToken(token));
}

Bytes cmsCorruptSignature(const Bytes& cms, int signerIndex) {
  DerTree tree = DerTree::parse(cms);
  DerTree& sig = signatureNode(signerInfo(signedData(tree), signerIndex));
  Bytes value = sig.content();
  if (value.empty()) throw PkiError("cmsCorruptSignature: empty signature");
  // Flipping the lowest bit of the last byte changes the value but not its length or the structure
  // around it.
  value.back() ^= 0x01;
  sig.setContent(value);
  return tree.encode();
}

Bytes cmsCorruptContent(const Bytes& cms) {
  DerTree tree = DerTree::parse(cms);
  DerTree& encap = signedData(tree).at(2);  // EncapsulatedContentInfo { eContentType, [0] EXPLICIT eContent }
  // A detached message has no [0] eContent and throws here.
  if (encap.children().size() < 2 || encap.at(1).tag() != 0xA0 || encap.at(1).children().empty())
    throw PkiError("cmsCorruptContent: the message carries no content");
  DerTree& octets = encap.at(1).at(0);
  Bytes value = octets.content();
  // Only the bytes of a primitive OCTET STRING are flipped; constructed content throws.
  if (octets.isConstructed() || value.empty()) throw PkiError("cmsCorruptContent: no primitive content to change");
  value.back() ^= 0x01;
  octets.setContent(value);
  return tree.encode();
}

Bytes cmsSetCertificates(const Bytes& cms, const std::vector<Cert>& certs) {
  DerTree tree = DerTree::parse(cms);
  replaceOptionalField(signedData(tree), kCertificatesTag, certElements(certs));
  return tree.encode();
}

Bytes cmsSetCrls(const Bytes& cms, const std::vector<Crl>& crls) {
  DerTree tree = DerTree::parse(cms);
  replaceOptionalField(signedData(tree), kCrlsTag, crlElements(crls));
  return tree.encode();
}

}  // namespace qz::testpki
