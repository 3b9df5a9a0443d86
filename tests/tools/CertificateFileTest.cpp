// The client's own handling of certificate files and of the names it gives to certificate values:
// the base64 codec, the recognition of DER, PEM and bare base64 files, and the naming of chain
// bits and ICP-Brasil types. None of it needs the component.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestPki.h"
#include "tools/quorzel/Base64Text.h"
#include "tools/quorzel/CertificateFile.h"
#include "tools/quorzel/CertificateVocabulary.h"

namespace {

using namespace qz::cli;

// Copies raw DER bytes into a std::string so they can be passed as file contents.
std::string asText(const qz::testpki::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Base64TextTest, EncodesAndDecodesTheRfcVectors) {
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\x00\xFF\xFE", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : vectors) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base64Encode(bytes), text);
    EXPECT_EQ(base64Decode(text), bytes);
  }
  // Blanks and line breaks inside the text are skipped, so this decodes exactly as Zm9vYmE= does.
  EXPECT_EQ(base64Decode(" Zm9v\r\nYmE=\n"), "fooba");
}

TEST(Base64TextTest, RefusesMalformedText) {
  // Each case breaks one rule: a length that is not a multiple of four, padding in the wrong place
  // or too much of it, data after padding, a character outside the alphabet, or leftover bits that
  // are not zero. In Zh== and Zm9=, the last character carries set bits that a short final group
  // must leave at zero.
  for (const char* text : {"Zm9", "Zm9vY", "Z===", "=Zm9", "Zm=v", "Zm9vYg=", "Zg==Zg==", "Zm9v*", "Zh==", "Zm9=",
                           "Zm8==="}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base64Decode(text), std::nullopt);
  }
}

TEST(CertificateFileTest, DerPemAndBase64GiveTheSameBase64) {
  const auto& cert = qz::testpki::IcpHierarchy::shared().ecpf;
  const std::string expected = cert.base64();
  const std::vector<std::pair<const char*, std::string>> forms = {
      {"DER", asText(cert.der())},
      {"PEM", cert.pem()},
      {"PEM with text around it", "Certificado de teste\r\n" + cert.pem() + "fim\n"},
      {"base64 lines", cert.base64(64, "\r\n")},
      {"base64 one line", cert.base64()},
  };
  for (const auto& [label, contents] : forms) {
    SCOPED_TRACE(label);
    // All five forms must reduce to the same single-line base64 of the DER, with an empty error.
    const CertificateFileText text = certificateBase64FromContents(contents);
    EXPECT_EQ(text.error, "");
    EXPECT_EQ(text.base64, expected);
  }
}

TEST(CertificateFileTest, RefusesWhatHoldsNoCertificate) {
  // The cases follow the order of the checks: an empty file, then a PEM header with no footer, bad
  // base64 inside the block, and base64 that is not DER. For text without a header, the same two
  // checks are made on the whole contents.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "o arquivo está vazio"},
      {"-----BEGIN CERTIFICATE-----\nMIIB\n", "o bloco PEM do certificado não termina"},
      {"-----BEGIN CERTIFICATE-----\nMI*B\n-----END CERTIFICATE-----\n", "o bloco PEM do certificado não é base64 válido"},
      {"-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n",
       "o bloco PEM do certificado não contém um certificado em DER"},
      {"texto comum", "o arquivo não é base64 válido"},
      {"QUJD", "o arquivo não contém um certificado em DER"},
  };
  for (const auto& [contents, error] : cases) {
    SCOPED_TRACE(contents);
    const CertificateFileText text = certificateBase64FromContents(contents);
    EXPECT_EQ(text.base64, "");
    EXPECT_EQ(text.error, error);
  }
}

TEST(CertificateFileTest, RefusesFilesOverTheLimitUnread) {
  qz::testpki::TempDir dir;
  // A file of exactly kMaxCertificateFileSize bytes is still accepted, while one byte more is
  // refused by its size alone, before its contents are judged.
  const auto atLimit = dir.write("limite.cer", std::string(kMaxCertificateFileSize, '\x30'));
  EXPECT_EQ(readCertificateFile(atLimit).error, "");
  const auto over = dir.write("grande.cer", std::string(kMaxCertificateFileSize + 1, '\x30'));
  EXPECT_EQ(readCertificateFile(over).error, "o arquivo passa de 1 MiB");
  EXPECT_EQ(readCertificateFile(dir.path()).error, "não é um arquivo comum");
  EXPECT_EQ(readCertificateFile(dir.path() / "nada.cer").error, "o arquivo não existe");
}

TEST(CertificateVocabularyTest, NamesChainBitsTypesAndUsages) {
  EXPECT_EQ(chainErrorText(0), "0 (sem erros)");
  // Several set bits are named in order of the bit, lowest first, so 0x10020 lists 0x20 before
  // 0x10000.
  EXPECT_EQ(chainErrorText(0x10020), "0x00010020 (raiz não confiável, cadeia incompleta)");
  EXPECT_EQ(chainErrorText(0x45), "0x00000045 (fora da validade, revogado, situação de revogação desconhecida)");
  EXPECT_EQ(chainErrorText(0x8), "0x00000008 (assinatura inválida)");
  // A bit with no name is shown as its own hex value.
  EXPECT_EQ(chainErrorText(0x20000), "0x00020000 (bit 0x00020000)");
  EXPECT_EQ(chainInfoText(0x108), "0x00000108 (autoassinado, emissor preferido)");
  EXPECT_EQ(chainInfoText(0), "0 (nenhuma)");

  const std::vector<std::pair<int, std::string>> types = {{1, "A1"}, {4, "A4"}, {5, "S1"}, {8, "S4"},
                                                          {-1, "não é ICP-Brasil"}, {9, "9"}};
  // Types 1 to 4 map to A1 to A4 and types 5 to 8 to S1 to S4. -1 means not ICP-Brasil, and an
  // unknown number is printed as it is.
  for (const auto& [type, text] : types) EXPECT_EQ(icpBrasilTypeText(type), text);

  const std::vector<std::pair<std::string, std::string>> usages = {
      {"128", "assinatura digital"}, {"64", "não repúdio"}, {"32", "cifragem de chave"},
      {"16", "cifragem de dados"},   {"8", "acordo de chave"}, {"4", "assinatura de certificados"},
      {"2", "assinatura de LCR"},    {"1", ""}};
  // Usage bits are given as decimal strings, and a bit with no name, such as 1, gives an empty
  // name.
  for (const auto& [bit, name] : usages) EXPECT_EQ(keyUsageName(bit), name);
}

}  // namespace
