/*
 * Builds the fixed test hierarchy in issuing order: first the root, then the intermediate issued
 * from root, then the end-entity and TSA certificates issued from intermediate. Each builder
 * method rebuilds its recipe from options_ and created_, so a variant shares names, keys, validity
 * and extensions with the stored certificate; the constructor only adds fixed serials. Dates are
 * offsets from created_, which is read once, so later variants line up with the originals.
 */
#include "tests/support/IcpHierarchy.h"

#include <chrono>

namespace qz::testpki {

namespace {

// n may be negative; for example, days(created_, -365) is 365 days of 24 hours before creation.
Instant days(Instant base, int n) { return base + std::chrono::hours(24) * n; }

}  // namespace

IcpHierarchy::IcpHierarchy() : IcpHierarchy(Options{}) {}

IcpHierarchy::IcpHierarchy(Options options) : options_(std::move(options)), created_(now()) {
  // Order matters: the intermediate recipe names root as its issuer and the later recipes name
  // intermediate. Each issuer must therefore be assigned before the certificates it issues are
  // built.
  root = rootBuilder().serial(Bytes{0x01}).build();
  intermediate = intermediateBuilder().serial(Bytes{0x02}).build();
  ecpf = ecpfBuilder().serial(Bytes{0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x70, 0x81}).build();
  ecnpj = ecnpjBuilder().serial(Bytes{0x00, 0x8F, 0x12}).build();
  tsa = tsaBuilder().serial(Bytes{0x0C, 0xA1}).build();
}

const IcpHierarchy& IcpHierarchy::shared() {
  // This is a function-local static, built on the first call and, as C++ guarantees, only once
  // even with concurrent callers.
  static const IcpHierarchy instance;
  return instance;
}

// Offsets 0 to 4 are the root, intermediate, e-CPF, e-CNPJ and TSA, so with the default
// firstKeySlot of 100 they use pooled slots 100 to 104.
Key IcpHierarchy::keyAt(int offset) const { return Key::pooled(options_.keyKind, options_.firstKeySlot + offset); }

Name IcpHierarchy::rootName() const {
  return Name{{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Instituto Nacional de Testes Quorzel - INTQ"}, {"CN", kRootCn}};
}

Name IcpHierarchy::intermediateName() const {
  return Name{{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Instituto Nacional de Testes Quorzel - INTQ"},
              {"CN", kIntermediateCn}};
}

Name IcpHierarchy::ecpfName() const {
  // The common name joins the holder's name and CPF with a colon; for the default holder this
  // gives "MARIA DA SILVA TESTE:12345678909".
  const auto& h = options_.holder;
  return Name{{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Secretaria Teste Quorzel"}, {"OU", "RFB e-CPF A3"},
              {"OU", "Presencial"}, {"CN", h.personName + ":" + h.person.cpf}};
}

Name IcpHierarchy::ecnpjName() const {
  const auto& h = options_.holder;
  return Name{{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Secretaria Teste Quorzel"}, {"OU", "RFB e-CNPJ A1"},
              {"L", "SAO PAULO"}, {"S", "SP"}, {"CN", h.companyName + ":" + h.cnpj}};
}

Name IcpHierarchy::tsaName() const {
  return Name{{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Instituto Nacional de Testes Quorzel - INTQ"}, {"CN", kTsaCn}};
}

CertificateBuilder IcpHierarchy::rootBuilder() const {
  // This is the only builder here that names no issuer and adds no authority key identifier.
  CertificateBuilder b;
  b.subject(rootName())
      .key(keyAt(0))
      .digest(options_.digest)
      .validity(days(created_, -365), days(created_, 3650))
      .basicConstraints(true)
      .keyUsage(ku::KeyCertSign | ku::CrlSign)
      .subjectKeyId();
  return b;
}

CertificateBuilder IcpHierarchy::intermediateBuilder() const {
  CertificateBuilder b;
  // Path length 0 lets the intermediate issue only end-entity certificates. Its distribution point
  // is the root's list.
  b.subject(intermediateName())
      .key(keyAt(1))
      .issuedBy(root)
      .digest(options_.digest)
      .validity(days(created_, -300), days(created_, 1825))
      .basicConstraints(true, 0)
      .keyUsage(ku::KeyCertSign | ku::CrlSign)
      .subjectKeyId()
      .authorityKeyId()
      .policies({{kIntermediatePolicy, {kCpsUri}}})
      .crlDistributionPoints(std::vector<std::string>{kRootCrlUri});
  return b;
}

CertificateBuilder IcpHierarchy::endEntityBuilder(const Name& subject, const Key& key) const {
  // endEntityBuilder itself sets the e-CPF policy, and ecnpjBuilder calls policies again with its
  // own OID.
  CertificateBuilder b;
  b.subject(subject)
      .key(key)
      .issuedBy(intermediate)
      .digest(options_.digest)
      .validity(days(created_, -30), days(created_, 730))
      .basicConstraints(false, std::nullopt, false)
      .keyUsage(ku::DigitalSignature | ku::NonRepudiation | ku::KeyEncipherment)
      .extendedKeyUsage({"1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.4"})
      .subjectKeyId()
      .authorityKeyId()
      .policies({{kEcpfPolicy, {kCpsUri}}})
      .crlDistributionPoints(std::vector<std::string>{kCrlUri, kCrlUri2})
      .authorityInfoAccess({AccessDescription::caIssuers(kCaIssuersUri)});
  return b;
}

CertificateBuilder IcpHierarchy::ecpfBuilder() const {
  const auto& h = options_.holder;
  const StrType t = options_.holderValueType;
  // holderValueType applies to every holder-data otherName; the email entry is always an
  // rfc822Name.
  CertificateBuilder b = endEntityBuilder(ecpfName(), keyAt(2));
  b.subjectAltName({GeneralName::otherName(icp::kPersonData, h.person.text(), t),
                    GeneralName::otherName(icp::kCeiPerson, h.ceiPerson, t),
                    GeneralName::otherName(icp::kVoter, h.voter.text(), t), GeneralName::email(h.personEmail)});
  return b;
}

CertificateBuilder IcpHierarchy::ecnpjBuilder() const {
  const auto& h = options_.holder;
  const StrType t = options_.holderValueType;
  CertificateBuilder b = endEntityBuilder(ecnpjName(), keyAt(3));
  b.policies({{kEcnpjPolicy, {kCpsUri}}})
      .subjectAltName({GeneralName::otherName(icp::kResponsibleData, h.responsible.text(), t),
                       GeneralName::otherName(icp::kResponsibleName, h.responsibleName, t),
                       GeneralName::otherName(icp::kCnpj, h.cnpj, t),
                       GeneralName::otherName(icp::kCeiCompany, h.ceiCompany, t), GeneralName::email(h.companyEmail)});
  return b;
}

CertificateBuilder IcpHierarchy::tsaBuilder() const {
  // Unlike the end entities, the TSA certificate carries no basic constraints, policies or
  // authority information access, and it lists only the first CRL URI.
  CertificateBuilder b;
  b.subject(tsaName())
      .key(keyAt(4))
      .issuedBy(intermediate)
      .digest(options_.digest)
      .validity(days(created_, -60), days(created_, 1825))
      .keyUsage(ku::DigitalSignature | ku::NonRepudiation)
      .extendedKeyUsage({"1.3.6.1.5.5.7.3.8"}, true)
      .subjectKeyId()
      .authorityKeyId()
      .crlDistributionPoints(std::vector<std::string>{kCrlUri});
  return b;
}

CrlBuilder IcpHierarchy::crlBuilder() const {
  CrlBuilder b;
  b.issuer(intermediate).authorityKeyId().crlNumber(1).digest(options_.digest);
  return b;
}

CrlBuilder IcpHierarchy::rootCrlBuilder() const {
  CrlBuilder b;
  b.issuer(root).authorityKeyId().crlNumber(1).digest(options_.digest);
  return b;
}

}  // namespace qz::testpki
