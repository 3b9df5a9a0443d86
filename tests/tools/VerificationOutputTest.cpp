// The parts of quorzel verificar that need no component: the overall verdict drawn from the calls'
// results, the Portuguese meaning of every verification code, and the exact shape of the JSON
// document.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/VerdictTexts.h"
#include "tools/quorzel/Verification.h"
#include "tools/quorzel/VerificationJson.h"
#include "tools/quorzel/VerificationReport.h"

namespace {

using namespace qz::cli;

// Builds one signer record from the three statuses that vary in these verdict cases.
SignerVerification signer(std::int32_t assinatura, std::int32_t certificado, std::int32_t cadeia) {
  SignerVerification s;
  s.statusAssinatura = assinatura;
  s.statusCertificado = certificado;
  s.statusCadeia = cadeia;
  // Every record gets the same timestamp status, -30018, which timestampVerdictText renders as "no
  // timestamp token", so only the three statuses passed in differ between cases.
  s.statusCarimboTempo = -30018;
  return s;
}

// Builds a verification whose countAssinaturas equals the number of records, so the count and the
// list agree in every test.
Verification verification(std::int32_t status, std::vector<SignerVerification> signers) {
  Verification v;
  v.status = status;
  // The size is read before the move, because the moved-from vector need not hold the records
  // afterwards.
  v.countAssinaturas = static_cast<std::int32_t>(signers.size());
  v.signers = std::move(signers);
  return v;
}

// Valid needs call status 1, at least one signer, and every signer at signature 1, certificate 1
// and chain 0. Status 1 with no records, or -30002 with none, is Unsigned. A failing call that
// still left good records (-1) is Invalid, not Unsigned. Certificate 2 is Invalid, which shows
// only the exact value 1 passes.
TEST(OverallVerdictTest, ValidOnlyWhenTheCallAndEverySignerPass) {
  struct Case {
    const char* name;
    Verification v;
    Verdict expected;
  };
  const std::vector<Case> cases = {
      {"one good signer", verification(1, {signer(1, 1, 0)}), Verdict::Valid},
      {"two good signers", verification(1, {signer(1, 1, 0), signer(1, 1, 0)}), Verdict::Valid},
      {"no signer", verification(1, {}), Verdict::Unsigned},
      {"not a signed message", verification(-30002, {}), Verdict::Unsigned},
      {"content altered", verification(1, {signer(-30011, 1, 0)}), Verdict::Invalid},
      {"signature value altered", verification(1, {signer(-30029, -2, -2)}), Verdict::Invalid},
      {"no revocation list", verification(1, {signer(1, -705, 64)}), Verdict::Invalid},
      {"expired", verification(1, {signer(1, -903, 1)}), Verdict::Invalid},
      {"untrusted root", verification(1, {signer(1, 1, 32)}), Verdict::Invalid},
      {"chain not built", verification(1, {signer(1, 1, -709)}), Verdict::Invalid},
      {"second signer bad", verification(1, {signer(1, 1, 0), signer(1, 1, 4)}), Verdict::Invalid},
      {"call failed after good records", verification(-1, {signer(1, 1, 0)}), Verdict::Invalid},
      {"certificate status 2 is no pass", verification(1, {signer(1, 2, 0)}), Verdict::Invalid},
  };
  for (const Case& c : cases) {
    // Tags any failed expectation with the case name, so the failing row of the table can be
    // identified.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(overallVerdict(c.v), c.expected);
  }
  EXPECT_EQ(verdictText(Verdict::Valid), "Assinatura válida");
  EXPECT_EQ(verdictText(Verdict::Invalid), "Assinatura inválida");
  EXPECT_EQ(verdictText(Verdict::Unsigned), "Não assinado");
}

// First, each listed code must have a non-empty meaning. Then the exact formats are checked.
// Signature, certificate and timestamp codes are written in decimal with the meaning in
// parentheses. A positive chain value is written as eight hex digits and names each of its bits:
// 64 gives 0x00000040, and 0x10020 joins two meanings with a comma. Chain 0 and negative chain
// codes stay decimal. The same code can mean different things: -30011 reads differently for the
// signature and for the timestamp.
TEST(VerdictTextsTest, EveryVerificationCodeHasItsMeaning) {
  // Codes of the verification calls, the extraction and the timestamp reader: each has a meaning.
  for (const std::int32_t code :
       {1,      -1,     -2,     -401,   -801,   -803,   -30002, -30007, -30008, -30011, -30016, -30018,
        -30019, -30020, -30025, -30027, -30029, -30032, -30034, -30035, -30037, -30043, -202,   -902,
        -903,   -605,   -705,   -703,   -704,   -901,   -201,   -608,   -30026, -709}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(statusMeaning(code).empty());
  }
  struct Case {
    std::string text;
    std::string expected;
  };
  // For -903 and -30035 the expected text is built from statusMeaning, so these rows fix only the
  // "code (meaning)" shape and not the wording.
  const std::vector<Case> cases = {
      {signatureVerdictText(1), "1 (a assinatura confere com o conteúdo)"},
      {signatureVerdictText(-30011), "-30011 (o conteúdo não confere com o resumo assinado: o documento foi alterado)"},
      {signatureVerdictText(-30029), "-30029 (o valor da assinatura não confere)"},
      {signatureVerdictText(-1), "-1 (memória esgotada)"},
      {certificateVerdictText(1), "1 (válido e não revogado)"},
      {certificateVerdictText(-903), "-903 (" + std::string(statusMeaning(-903)) + ")"},
      {certificateVerdictText(-901), "-901 (certificado revogado)"},
      {chainVerdictText(0), "0 (sem erros)"},
      {chainVerdictText(1), "0x00000001 (fora da validade)"},
      {chainVerdictText(4), "0x00000004 (revogado)"},
      {chainVerdictText(64), "0x00000040 (situação de revogação desconhecida)"},
      {chainVerdictText(0x10020), "0x00010020 (raiz não confiável, cadeia incompleta)"},
      {chainVerdictText(-709), "-709 (a cadeia de certificação não pôde ser montada)"},
      {timestampVerdictText(-30018), "-30018 (nenhum carimbo do tempo)"},
      {timestampVerdictText(-30011), "-30011 (a impressão do carimbo do tempo não confere com a assinatura)"},
      {timestampVerdictText(-30035), "-30035 (" + std::string(statusMeaning(-30035)) + ")"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
  // The "not evaluated" verdict of a signer that never reached its certificate says so.
  EXPECT_NE(certificateVerdictText(-2).find("não avaliado"), std::string::npos);
  // -2 marks a certificate or chain that was never reached; only the phrase is required, whatever
  // else the text says.
  EXPECT_NE(chainVerdictText(-2).find("não avaliada"), std::string::npos);
}

// The keys at one indentation, in order: those of one nesting level of a document written two blanks
// a level.
std::vector<std::string> keysAt(const std::string& json, std::size_t indent) {
  std::vector<std::string> keys;
  // The multiline flag lets ^ match at every line start, and exactly `indent` blanks must be
  // followed by a quote. With indent 2, `  "veredito": ` matches, but a key indented 6 spaces
  // fails, because its third character is a blank and not a quote. Only keys made of ASCII letters
  // and digits are captured.
  const std::regex key("^" + std::string(indent, ' ') + "\"([A-Za-z0-9]+)\": ", std::regex::multiline);
  for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator(); ++it) {
    keys.push_back((*it)[1].str());
  }
  return keys;
}

// The field order of one signer object. A document with two signers repeats this whole list at
// indent 6.
const std::vector<std::string> kSignerKeys = {"getStatusAssinatura",
                                              "getStatusCertificado",
                                              "getStatusCadeia",
                                              "getStatusCarimboTempo",
                                              "getHash",
                                              "getNomeArquivo",
                                              "getDescricao",
                                              "getDataUTC",
                                              "getDataCalculada",
                                              "getDataCarimboTempo",
                                              "getHashDocumentoOriginal",
                                              "certificado"};

// The second signer fails its signature (-30029), so the verdict is "Assinatura inválida" even
// though the first signer passes. Signer fields sit at indent 6 and certificate fields at indent
// 8. The second signer has no certificate, so it is written as null; being its last key, it has no
// trailing comma.
TEST(VerificationJsonTest, KeysAreTheMethodsInOrder) {
  Verification v = verification(1, {signer(1, 1, 0), signer(-30029, -2, -2)});
  v.countCrls = 2;
  v.signers[0].hash = "ABCDEF";
  v.signers[0].nomeArquivo = "contrato\x1b[2J.pdf";
  v.signers[0].certificado = CertificadoFields{};
  v.signers[0].certificado->values.emplace("getAssuntoCN", std::string("MARIA"));
  v.signers[0].certificado->values.emplace("getCountPoliticas", std::int32_t{1});
  const std::string json = verificationJson(v);

  EXPECT_EQ(keysAt(json, 2), (std::vector<std::string>{"verifiqueAssinatura", "getCountAssinaturas", "getCountCRLs",
                                                       "veredito", "assinaturas"}));
  std::vector<std::string> twoSigners = kSignerKeys;
  twoSigners.insert(twoSigners.end(), kSignerKeys.begin(), kSignerKeys.end());
  EXPECT_EQ(keysAt(json, 6), twoSigners);
  EXPECT_EQ(keysAt(json, 8), (std::vector<std::string>{"getAssuntoCN", "getCountPoliticas"}));
  for (const char* expected : {"\"verifiqueAssinatura\": 1,", "\"getCountAssinaturas\": 2,", "\"getCountCRLs\": 2,",
                               "\"veredito\": \"Assinatura inválida\",", "\"getStatusAssinatura\": -30029,",
                               "\"getNomeArquivo\": \"contrato\\u001B[2J.pdf\",", "\"certificado\": null\n"}) {
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\nin:\n" << json;
  }

  // Setting detached changes only the name of the first top-level key.
  v.detached = true;
  const auto detachedKeys = keysAt(verificationJson(v), 2);
  ASSERT_FALSE(detachedKeys.empty());
  EXPECT_EQ(detachedKeys.front(), "verifiqueAssinaturaDetached");
  // A call that found no signed message still writes all five top-level keys, with the verdict
  // "Não assinado".
  EXPECT_EQ(keysAt(verificationJson(verification(-30002, {})), 2),
            (std::vector<std::string>{"verifiqueAssinatura", "getCountAssinaturas", "getCountCRLs", "veredito",
                                      "assinaturas"}));
  EXPECT_NE(verificationJson(verification(-30002, {})).find("\"veredito\": \"Não assinado\""), std::string::npos);
}

// Text taken from the signed file may carry ESC, BEL, CR or the byte pair C2 9B. None of these may
// reach the report, while the verdict line must still be there.
TEST(VerificationReportTest, TextsFromTheSignedFileCannotSteerTheTerminal) {
  Verification v = verification(1, {signer(1, 1, 0)});
  v.signers[0].nomeArquivo = "a\x1b]0;titulo\x07.pdf";
  // The literal is split because a hex escape takes every following hex digit; written in one
  // piece, "\x9b31m" would run the escape into "31".
  v.signers[0].descricao =
      "linha\r\xc2\x9b"
      "31m";
  const std::string report = verificationReport(v, "/tmp/x.p7s", "");
  for (const char bad : {'\x1b', '\x07', '\r'}) EXPECT_EQ(report.find(bad), std::string::npos);
  EXPECT_EQ(report.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(report.find("Veredito: Assinatura válida"), std::string::npos);
}

}  // namespace
