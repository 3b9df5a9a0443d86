#pragma once
// A ready-made, fictitious ICP-Brasil-like hierarchy: root "AC Raiz Teste Quorzel", intermediate
// "AC Teste Quorzel", an e-CPF and an e-CNPJ end-entity certificate carrying the holder-data
// otherNames, and a timestamp authority certificate. Every name, number and address is invented.
//
// The builders return each certificate's recipe (with a fresh serial), so a test can change one
// detail and build a variant: h.ecpfBuilder().subjectAltName({...}).build().
#include "tests/support/Cert.h"
#include "tests/support/CertificateBuilder.h"
#include "tests/support/CrlBuilder.h"
#include "tests/support/Key.h"
#include "tests/support/PkiCommon.h"

#include <string>
#include <vector>

namespace qz::testpki {

// Object identifiers of the ICP-Brasil holder-data otherNames.
namespace icp {
inline constexpr const char* kPersonData = "2.16.76.1.3.1";       // natural person: PersonData
inline constexpr const char* kResponsibleName = "2.16.76.1.3.2";  // name of the company's responsible person
inline constexpr const char* kCnpj = "2.16.76.1.3.3";             // CNPJ, 14 digits
inline constexpr const char* kResponsibleData = "2.16.76.1.3.4";  // responsible person: PersonData
inline constexpr const char* kVoter = "2.16.76.1.3.5";            // VoterData
inline constexpr const char* kCeiPerson = "2.16.76.1.3.6";        // INSS CEI of a person, 12 digits
inline constexpr const char* kCeiCompany = "2.16.76.1.3.7";       // INSS CEI of a company, 12 digits
}  // namespace icp

// Content of 2.16.76.1.3.1 / 2.16.76.1.3.4: the fields one after another.
struct PersonData {
  std::string birthDate;  // ddmmyyyy
  std::string cpf;        // 11 digits
  std::string nis;        // 11 digits
  std::string rg;         // 15 characters
  std::string rgIssuer;   // 6 characters: issuing body and state
  std::string text() const { return birthDate + cpf + nis + rg + rgIssuer; }  // 51 characters at full width
};

// Content of 2.16.76.1.3.5.
struct VoterData {
  std::string number;     // 12 digits
  std::string zone;       // 3 digits
  std::string section;    // 4 digits
  std::string cityState;  // 22 characters: municipality and state
  std::string text() const { return number + zone + section + cityState; }  // 41 characters at full width
};

// The holder data written into the end-entity certificates.
struct IcpHolderData {
  std::string personName = "MARIA DA SILVA TESTE";
  std::string personEmail = "maria.teste@quorzel.example";
  PersonData person{"15031980", "12345678909", "12345678901", "000001234567890", "SSP SP"};
  std::string ceiPerson = "123456789012";
  VoterData voter{"012345678901", "123", "0456", "SAO JOSE DOS CAMPOS SP"};
  std::string companyName = "EMPRESA TESTE QUORZEL LTDA";
  std::string companyEmail = "contato@empresa-teste.example";
  std::string responsibleName = "JOAO DOS SANTOS TESTE";
  PersonData responsible{"02011975", "98765432100", "10987654321", "000009876543210", "SSP RJ"};
  std::string cnpj = "12345678000195";
  std::string ceiCompany = "987654321098";
};

class IcpHierarchy {
 public:
  struct Options {
    KeyKind keyKind = KeyKind::Rsa2048;
    int firstKeySlot = 100;            // root, intermediate, e-CPF, e-CNPJ, TSA: five consecutive pooled keys
    Digest digest = Digest::Sha256;    // of every certificate signature
    StrType holderValueType = StrType::Octet;  // inner type of every holder-data otherName value
    IcpHolderData holder;
  };

  static constexpr const char* kRootCn = "AC Raiz Teste Quorzel";
  static constexpr const char* kIntermediateCn = "AC Teste Quorzel";
  static constexpr const char* kTsaCn = "ACT Teste Quorzel Carimbo do Tempo";
  static constexpr const char* kIntermediatePolicy = "2.16.76.1.1.99";
  static constexpr const char* kEcpfPolicy = "2.16.76.1.2.3.99";   // an A3 certificate: type 3
  static constexpr const char* kEcnpjPolicy = "2.16.76.1.2.1.99";  // an A1 certificate: type 1
  static constexpr const char* kCpsUri = "http://politicas.quorzel.test/dpc-ac-teste-quorzel.pdf";
  static constexpr const char* kRootCrlUri = "http://lcr.quorzel.test/ac-raiz-teste-quorzel.crl";
  static constexpr const char* kCrlUri = "http://lcr.quorzel.test/ac-teste-quorzel.crl";
  static constexpr const char* kCrlUri2 = "http://lcr2.quorzel.test/ac-teste-quorzel.crl";
  static constexpr const char* kCaIssuersUri = "http://certs.quorzel.test/ac-teste-quorzel.p7b";

  // Builds the five certificates (validity relative to now: root from a year ago for ten years,
  // intermediate for five, end entities from 30 days ago for two years).
  IcpHierarchy();
  explicit IcpHierarchy(Options options);
  // One hierarchy with default options, built once per process.
  static const IcpHierarchy& shared();

  const Options& options() const { return options_; }

  // Serials: root 01, intermediate 02, e-CPF 1A2B3C4D5E6F7081, e-CNPJ 008F12, TSA 0CA1.
  Cert root;
  Cert intermediate;
  Cert ecpf;
  Cert ecnpj;
  Cert tsa;

  // The recipe of each certificate, with a fresh serial.
  CertificateBuilder rootBuilder() const;
  CertificateBuilder intermediateBuilder() const;
  CertificateBuilder ecpfBuilder() const;
  CertificateBuilder ecnpjBuilder() const;
  CertificateBuilder tsaBuilder() const;
  // A certificate issued by the intermediate with the end-entity extensions but no alternative name.
  CertificateBuilder endEntityBuilder(const Name& subject, const Key& key) const;
  // Lists of the intermediate and of the root: authority key identifier, CRL number 1, no entries.
  CrlBuilder crlBuilder() const;
  CrlBuilder rootCrlBuilder() const;
  // The issuers of an end-entity certificate, nearest first: intermediate, root.
  std::vector<Cert> chain() const { return {intermediate, root}; }

  // Subjects of the certificates.
  Name rootName() const;
  Name intermediateName() const;
  Name ecpfName() const;
  Name ecnpjName() const;
  Name tsaName() const;

 private:
  Key keyAt(int offset) const;

  Options options_;
  Instant created_;
};

}  // namespace qz::testpki
