/*
 * Checks how lerEnderecosCRL turns a certificate's CRL distribution points into a list of
 * addresses, and how it and baixarCRL answer when there is nothing to take. Each case builds an
 * e-CPF certificate from the shared test hierarchy and hands in an address vector that already
 * holds an entry. It then compares the return code with the URLs left behind. The cases show that
 * the vector is replaced rather than appended to, and that it is left empty whenever -601 comes
 * back.
 */
#include "component/certificates/RevogacaoEnderecos.h"

#include <gtest/gtest.h>

#include "component/certificates/RevogacaoDownload.h"
#include "tests/component/certificates/RevogacaoFixture.h"

namespace qz {
namespace {

using namespace testpki;

class RevogacaoEnderecosTest : public test::RevogacaoFixture {};

// Keeps only the url of each entry so that whole lists can be compared with one EXPECT_EQ.
std::vector<std::string> urls(const std::vector<EndCRL>& e) {
  std::vector<std::string> out;
  for (const auto& x : e) out.push_back(x.url);
  return out;
}

TEST_F(RevogacaoEnderecosTest, KeepsTheFirstUrlOfEachPointInOrder) {
  struct Case {
    const char* name;
    std::vector<DistributionPoint> points;
    std::int32_t expected;
    std::vector<std::string> kept;
  };
  const std::string longa = "http://a/" + std::string(kMaxEnderecoCRL, 'x');
  const Case cases[] = {
      {"two URLs", {{{GeneralName::uri("http://a/1.crl")}}, {{GeneralName::uri("http://b/2.crl")}}}, 1,
       {"http://a/1.crl", "http://b/2.crl"}},
      {"directory name first, then a URL",
       {{{GeneralName::directory(Name{{"CN", "AC"}})}}, {{GeneralName::uri("http://b/2.crl")}}}, 1,
       {"http://b/2.crl"}},
      {"only the first name of a point counts",
       {{{GeneralName::dns("lcr.example"), GeneralName::uri("http://a/1.crl")}}}, -601, {}},
      {"a point without a full name", {{{}}, {{GeneralName::uri("http://c/3.crl")}}}, 1, {"http://c/3.crl"}},
      {"an address too long to use", {{{GeneralName::uri(longa)}}}, -601, {}},
      {"an address holding a NUL", {{{GeneralName::uri(std::string("http://a/\0b", 11))}}}, -601, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Cert cert = h().ecpfBuilder().crlDistributionPoints(c.points).build();
    // The "antigo" entry shows that earlier content is cleared before the read.
    std::vector<EndCRL> enderecos{{"antigo"}};
    EXPECT_EQ(lerEnderecosCRL(cert.get(), enderecos), c.expected);
    EXPECT_EQ(urls(enderecos), c.kept);
  }
}

TEST_F(RevogacaoEnderecosTest, ACertificateWithoutDistributionPointsHasNone) {
  const Cert cert = h().ecpfBuilder().withoutExtension("2.5.29.31").build();
  std::vector<EndCRL> enderecos{{"antigo"}};
  EXPECT_EQ(lerEnderecosCRL(cert.get(), enderecos), -601);
  EXPECT_TRUE(enderecos.empty());
  EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos), -601);
  // A null certificate is answered with -202 rather than -601.
  EXPECT_EQ(lerEnderecosCRL(nullptr, enderecos), -202);
}

TEST_F(RevogacaoEnderecosTest, AnUndecodableExtensionGivesNoAddress) {
  // The replacement extension cannot be decoded as distribution points, and the code treats that
  // like having no address at all.
  const Cert cert =
      h().ecpfBuilder().withoutExtension("2.5.29.31").extension("2.5.29.31", fromHex("3003020101")).build();
  std::vector<EndCRL> enderecos;
  EXPECT_EQ(lerEnderecosCRL(cert.get(), enderecos), -601);
  EXPECT_TRUE(enderecos.empty());
}

}  // namespace
}  // namespace qz
