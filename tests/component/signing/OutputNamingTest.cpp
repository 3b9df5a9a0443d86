// Names of signature files and of the documents they carry, with both separators.
#include "component/signing/OutputNaming.h"

#include <gtest/gtest.h>

namespace qz::nomeacao {
namespace {

// The cases show the rules. An empty caminho appends the extension to the whole path. A caminho
// ending in a separator is a folder, which gets the base name plus the extension. A bare name
// ending in the extension goes beside the document, and any other path keeps its own name and
// gains the extension. A path already ending in the exact extension is kept, and the match is
// case-sensitive, so a.P7S still gains .p7s.
TEST(OutputNamingTest, EveryExampleOfTheOutputPath) {
  const struct {
    const char* arq;
    const char* caminho;
    const char* extensao;
    const char* esperado;
  } casos[] = {
      {"C:\\d\\a.pdf", "", ".p7s", "C:\\d\\a.pdf.p7s"},
      {"C:\\d\\a.pdf", "D:\\out\\", ".p7s", "D:\\out\\a.p7s"},
      {"C:\\d\\a.pdf", "x.p7s", ".p7s", "C:\\d\\x.p7s"},
      {"C:\\d\\a.pdf", "D:\\out\\x.bin", ".p7s", "D:\\out\\x.bin.p7s"},
      {"C:\\d\\a.P7S", "", ".p7s", "C:\\d\\a.P7S.p7s"},
      {"C:\\d\\a.pdf", "", ".p7d", "C:\\d\\a.pdf.p7d"},
      {"C:\\d\\a.pdf.p7s", "", ".p7s", "C:\\d\\a.pdf.p7s"},
      {"/home/u/a.pdf", "", ".p7s", "/home/u/a.pdf.p7s"},
      {"/home/u/a.pdf", "/tmp/", ".p7s", "/tmp/a.p7s"},
      {"/home/u/a.pdf", "x.p7d", ".p7d", "/home/u/x.p7d"},
      {"/home/u/a.pdf", "/tmp/x.bin", ".p7s", "/tmp/x.bin.p7s"},
      {"a.pdf", "", ".p7s", "a.pdf.p7s"},
      {"C:\\d/mix\\a.pdf", "", ".p7s", "C:\\d/mix\\a.pdf.p7s"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(caminhoSaida(c.arq, c.caminho, c.extensao), c.esperado) << c.arq << " + " << c.caminho;
  }
}

TEST(OutputNamingTest, PathParts) {
  EXPECT_EQ(parteDiretorio("C:\\docs\\a.pdf"), "C:\\docs\\");
  EXPECT_EQ(parteDiretorio("a.pdf"), "");
  EXPECT_EQ(nomeBase("C:\\docs\\a.b.pdf"), "a.b");
  EXPECT_EQ(extensao("C:\\docs\\a.b.pdf"), ".pdf");
  EXPECT_EQ(extensao("C:\\d.x\\semext"), "");
}

TEST(OutputNamingTest, DocumentNames) {
  EXPECT_EQ(nomeDocumento("C:\\docs\\contrato.pdf"), "contrato.pdf");
  EXPECT_EQ(nomeDocumento("/srv/docs/contrato.pdf"), "contrato.pdf");
  // Names longer than 260 characters are cut to 260.
  EXPECT_EQ(nomeDocumento(std::string(300, 'n')).size(), 260u);
  const struct {
    const char* arq;
    const char* esperado;
  } casos[] = {
      {"C:\\d\\contrato.pdf.p7s", "contrato.pdf"}, {"/d/contrato.pdf.P7S", "contrato.pdf"},
      {"/d/contrato.pdf.sig", "contrato.pdf"},     {"/d/contrato.pdf.VozEda", "contrato.pdf"},
      {"/d/contrato.pdf.p7d", "contrato.pdf.p7d"}, {"/d/contrato", "contrato"},
  };
  // The last extension is removed whatever it is and in any case, except .p7d, which stays; a name
  // without an extension is returned whole.
  for (const auto& c : casos) EXPECT_EQ(nomeDocumentoCoassinatura(c.arq), c.esperado) << c.arq;
}

}  // namespace
}  // namespace qz::nomeacao
