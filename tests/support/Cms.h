#pragma once
// CMS SignedData messages signed by OpenSSL, with the parts a test needs in a known order, and the
// edits tests make afterwards (adding unsigned attributes such as a timestamp token, tampering).
//
// OpenSSL writes SET OF in sorted order; cmsSign puts the SignerInfos back in the order of
// CmsOptions::signers and writes the certificates and lists in the order described below, without
// touching anything that is signed.
//
//   Bytes p7s = cmsSign(bytesOf("conteudo"), CmsOptions{.signers = {{.cert = h.ecpf,
//       .extraSigned = {attr::signingTime(utc(2009, 5, 4, 13, 34, 43)), attr::documentName("a.txt")}}}});
#include "tests/support/Attribute.h"
#include "tests/support/Cert.h"
#include "tests/support/Crl.h"
#include "tests/support/PkiCommon.h"

#include <optional>
#include <string>
#include <vector>

namespace qz::testpki {

struct CmsSigner {
  Cert cert;                                 // signer certificate with its private key
  Digest digest = Digest::Sha256;
  bool signedAttributes = true;              // false: no signed attributes (signature over the content)
  bool signingTime = true;                   // false: no signingTime unless extraSigned has one
  std::vector<Attribute> extraSigned;        // added to contentType and messageDigest (and signingTime)
  std::vector<Attribute> unsignedAttributes; // written in this order
  bool includeCertificate = true;            // the signer's certificate goes into the message
  bool useKeyIdentifier = false;             // SignerIdentifier by subject key identifier
};

struct CmsOptions {
  bool detached = false;
  std::string contentType;                   // eContentType; empty means id-data
  std::vector<CmsSigner> signers;            // none gives a message without signers
  std::vector<Cert> extraCertificates;       // after the signers' certificates
  std::vector<Crl> crls;                     // in this order
  std::optional<std::vector<Cert>> certificates;  // when set: exactly these certificates, in this order
};

// A DER ContentInfo of SignedData over `content`. Certificates: the signers' own (in signer order,
// once each) then extraCertificates, unless `certificates` is given.
Bytes cmsSign(const Bytes& content, const CmsOptions& options);
// One signer with default settings.
Bytes cmsSign(const Bytes& content, const Cert& signer, Digest digest = Digest::Sha256, bool detached = false);

// The signature value (the OCTET STRING content) of SignerInfo `signerIndex`.
Bytes cmsSignatureValue(const Bytes& cms, int signerIndex);
// Appends an unsigned attribute to SignerInfo `signerIndex`, after those it already has.
Bytes cmsAddUnsignedAttribute(const Bytes& cms, int signerIndex, const Attribute& attribute);
// Appends a timeStampToken attribute (1.2.840.113549.1.9.16.2.14) holding `token`.
Bytes cmsAttachTimestamp(const Bytes& cms, int signerIndex, const Bytes& token);
// Flips the last bit of the signature value of SignerInfo `signerIndex`.
Bytes cmsCorruptSignature(const Bytes& cms, int signerIndex);
// Flips the last bit of the encapsulated content (throws for a detached message).
Bytes cmsCorruptContent(const Bytes& cms);
// Replaces the certificate list / the revocation list list (empty removes it), in the order given.
Bytes cmsSetCertificates(const Bytes& cms, const std::vector<Cert>& certs);
Bytes cmsSetCrls(const Bytes& cms, const std::vector<Crl>& crls);

}  // namespace qz::testpki
