#pragma once
// Timestamp tokens and TSTInfo contents for the tests of this folder, made with the test PKI.
#include <openssl/evp.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/support/TestPki.h"

namespace qz::carimbotest {

using testpki::Bytes;

inline std::span<const std::uint8_t> bytesDe(const Bytes& b) { return {b.data(), b.size()}; }

// The token of the walk's reference case: version 1, a policy, a SHA-1 imprint, serial content
// 01 02 03 04 05, genTime 20090504133443Z, accuracy of one second, ordering false written out, a
// nonce and no authority name.
inline testpki::TimestampBuilder referencia() {
  const auto& h = testpki::IcpHierarchy::shared();
  return testpki::TimestampBuilder()
      .tsa(h.tsa)
      .policy("2.16.76.1.7.1.99.1")
      .imprintOf(testpki::Digest::Sha1, testpki::bytesOf("valor da assinatura"))
      .serialContent({0x01, 0x02, 0x03, 0x04, 0x05})
      .genTimeText("20090504133443Z")
      .accuracy({.seconds = 1})
      .ordering(false)
      .nonce(42);
}

// A digest by OpenSSL name ("SHA384", "SHA512"), for the imprint algorithms the test PKI does not name.
inline Bytes digestPorNome(const char* nome, const Bytes& dados) {
  const EVP_MD* md = EVP_get_digestbyname(nome);
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (md == nullptr || EVP_Digest(dados.data(), dados.size(), out, &n, md, nullptr) != 1) {
    throw testpki::PkiError("digest");
  }
  return Bytes(out, out + n);
}

// The fields of a TSTInfo as DER elements, each replaceable by a test; `montar` writes the SEQUENCE.
struct CamposTstInfo {
  Bytes versao = testpki::der::integer(1);
  Bytes politica = testpki::der::oid("2.16.76.1.7.1.99.1");
  Bytes imprint = testpki::der::seq({testpki::der::algorithm("1.3.14.3.2.26"), testpki::der::octetString(Bytes(20, 0xAB))});
  Bytes serial = testpki::der::integer(7);
  Bytes genTime = testpki::der::tlv(testpki::der::kGeneralizedTime, testpki::bytesOf("20090504133443Z"));
  std::vector<Bytes> opcionais;  // accuracy, ordering, nonce, tsa, extensions: as the test writes them

  Bytes montar() const {
    std::vector<Bytes> partes{versao, politica, imprint, serial, genTime};
    partes.insert(partes.end(), opcionais.begin(), opcionais.end());
    return testpki::der::seq(partes);
  }
};

}  // namespace qz::carimbotest
