#pragma once
// Revocation lists for the reader's tests, made by the test PKI, and files holding them.
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/CertificateBuilder.h"
#include "tests/support/CrlBuilder.h"
#include "tests/support/TempDir.h"

namespace qz::crltest {

using namespace qz::testpki;

// An authority named C=BR, O=ICP-Brasil, OU=Secretaria, OU=AC Teste, CN=AC Teste Quorzel.
inline const Cert& authority() {
  static const Cert ca = CertificateBuilder()
                             .subject(Name()
                                          .add("C", "BR")
                                          .add("O", "ICP-Brasil")
                                          .add("OU", "Secretaria")
                                          .add("OU", "AC Teste")
                                          .add("CN", "AC Teste Quorzel"))
                             .basicConstraints(true)
                             .subjectKeyId()
                             .build();
  return ca;
}

// The usual list: v2, SHA-1 with RSA, number 1234, 2009-05-04 13:34:43 to 2009-05-11 13:34:43 UTC.
inline Crl standardList() {
  return CrlBuilder()
      .issuer(authority())
      .digest(Digest::Sha1)
      .thisUpdate(utc(2009, 5, 4, 13, 34, 43))
      .nextUpdate(utc(2009, 5, 11, 13, 34, 43))
      .crlNumber(1234)
      .authorityKeyId()
      .revoke(fromHex("0102"), utc(2009, 5, 1), reason::KeyCompromise)
      .build();
}

// A folder of files for the test program, under its private TMPDIR.
inline std::filesystem::path scratch() {
  auto dir = std::filesystem::temp_directory_path() / "fixtures";
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string fixtureFile(const std::string& name, const Bytes& content) {
  const auto path = scratch() / name;
  qz::testpki::writeFile(path, content);
  return path.string();
}

inline std::string fixtureFile(const std::string& name, std::string_view content) {
  return fixtureFile(name, bytesOf(content));
}

}  // namespace qz::crltest
