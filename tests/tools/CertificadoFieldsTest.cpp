// The client's reading of an ICertificado and its two renderings, on an in-process fake whose
// answers the tests choose: the order of the calls, the arrays of the indexed getters, escaping,
// error codes in counts, the chain and the naming of codes in the human report.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CertificadoJsonKeys.h"
#include "FakeCertificado.h"
#include "tools/quorzel/CertificadoFields.h"
#include "tools/quorzel/CertificadoJson.h"
#include "tools/quorzel/CertificadoReport.h"

namespace {

using qz::cli::CertificadoFields;
using qz::cli::CertificadoMethodFailure;
using qz::cli::CertificadoRequest;
using qz::test::FakeCertificado;

// Index of the first call with that name, or calls.size() when it was never called.
std::size_t positionOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), name) - calls.begin());
}

class CertificadoFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake answers by method name. The texts hold a quote, a backslash and newlines, and the
    // extension values hold control and non-ASCII bytes, so escaping can be seen.
    // getCountPoliticas is an error code standing where a count goes.
    fake_.texts = {{"getIdCertificado", "0123456789ABCDEF0123456789ABCDEF01234567"},
                   {"getAssuntoCN", "José \"Zé\" da Silva\\Teste"},
                   {"getAssunto", "C = BR\nCN = José\n"},
                   {"getCPF", "12345678909"},
                   {"getMotivoRevogacao", "01"},
                   {"getDataRevogacao", "04/05/2009 13:34:43"}};
    // 0x10020 is 65568 in decimal, the form the JSON writes it in. The chain has two elements,
    // matching the two-entry chain lists below.
    fake_.numbers = {{"verificarValidade", 1},  {"verificarCRL", -901},        {"status", -901},
                     {"existeCRL", 1},          {"getCountExtensoes", 2},      {"getCountUsoChaves", 2},
                     {"getCountPoliticas", -611}, {"getTipoICPBrasil", 6},     {"setDataVerifica", 1},
                     {"baixarCRL", -1205},      {"verificarCadeiaCertificacao", 0x10020},
                     {"getCountCertificadosCadeia", 2}};
    fake_.textLists = {{"getExtensaoOID", {"2.5.29.15", "1.2.3"}},
                       {"getExtensaoValor", {"\x03\x02\x05\xC3\xA0", "a\tb"}},
                       {"getUsoChaves", {"128", "64"}},
                       {"getPoliticaOID", {"2.16.76.1.2.1.1"}},
                       {"getHashCadeiaCertificacao", {"AAAA", "BBBB"}}};
    fake_.numberLists = {{"getExtensaoCritica", {1, 0}},
                         {"getStatusCadeiaCertificacao", {0x2, 0x8}},
                         {"getErrorCadeiaCertificacao", {0, 0x20}}};
  }

  FakeCertificado fake_;
};

TEST_F(CertificadoFieldsTest, PlainReadingCallsEveryGetterOnceAndNoOperation) {
  // An empty request asks for no operation, so setDataVerifica, baixarCRL and the chain calls must
  // never appear in the fake's call log.
  const CertificadoFields fields = qz::cli::readCertificadoFields(fake_, {});
  const std::string json = qz::cli::certificadoJson(fields, false);
  EXPECT_EQ(qz::test::topLevelKeys(json), qz::test::kPlainKeys);
  for (const char* never : {"mostrarCertificado", "baixarCRL", "setDataVerifica", "verificarCadeiaCertificacao",
                            "getHashCadeiaCertificacao", "setCRL", "getLCR", "inicialize", "finalize"}) {
    EXPECT_EQ(std::count(fake_.calls.begin(), fake_.calls.end(), never), 0) << never;
  }
  // The revocation date and reason exist only once the revocation check has run.
  EXPECT_LT(positionOf(fake_.calls, "verificarCRL"), positionOf(fake_.calls, "getMotivoRevogacao"));
  EXPECT_LT(positionOf(fake_.calls, "verificarCRL"), positionOf(fake_.calls, "getDataRevogacao"));
  // A count that is an error code gives an empty array, and the indexed getter is not called.
  EXPECT_NE(json.find("  \"getCountPoliticas\": -611,\n  \"getPoliticaOID\": [],\n  \"getPoliticaCPS\": [],\n"),
            std::string::npos)
      << json;
  EXPECT_EQ(std::count(fake_.calls.begin(), fake_.calls.end(), "getPoliticaOID"), 0);
}

TEST_F(CertificadoFieldsTest, JsonEscapesTextsAndWritesIndexedGettersAsArrays) {
  const std::string json = qz::cli::certificadoJson(qz::cli::readCertificadoFields(fake_, {}), false);
  for (const char* expected : {
           "  \"getAssuntoCN\": \"José \\\"Zé\\\" da Silva\\\\Teste\",\n",
           "  \"getAssunto\": \"C = BR\\u000ACN = José\\u000A\",\n",
           "  \"getExtensaoValor\": [\n    \"\\u0003\\u0002\\u0005\xC3\xA0\",\n    \"a\\u0009b\"\n  ],\n",
           "  \"getExtensaoOID\": [\n    \"2.5.29.15\",\n    \"1.2.3\"\n  ],\n",
           "  \"getExtensaoCritica\": [\n    1,\n    0\n  ],\n",
           "  \"getUsoChaves\": [\n    \"128\",\n    \"64\"\n  ],\n",
           "  \"getCRL\": [],\n",
           "  \"isAutoAssinada\": 0\n}\n",
       }) {
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\nin:\n" << json;
  }
}

TEST_F(CertificadoFieldsTest, OperationsRunFirstAndTheChainFollowsItsResult) {
  CertificadoRequest request;
  request.verificationDate = "01/02/2020 10:00:00";
  request.downloadCrl = true;
  request.buildChain = true;
  const CertificadoFields fields = qz::cli::readCertificadoFields(fake_, request);
  ASSERT_GE(fake_.calls.size(), 4u);
  // The operations run first, in this order: date, download, chain, then the chain count. The date
  // reaches the fake exactly as given, and the chain elements are read before getDataTermino.
  EXPECT_EQ(std::vector<std::string>(fake_.calls.begin(), fake_.calls.begin() + 4),
            (std::vector<std::string>{"setDataVerifica", "baixarCRL", "verificarCadeiaCertificacao",
                                      "getCountCertificadosCadeia"}));
  EXPECT_EQ(fake_.verificationDate, "01/02/2020 10:00:00");
  EXPECT_LT(positionOf(fake_.calls, "getErrorCadeiaCertificacao"), positionOf(fake_.calls, "getDataTermino"));

  const std::string json = qz::cli::certificadoJson(fields, true);
  std::vector<std::string> keys = qz::test::kPlainKeys;
  // Each requested operation adds its key at a fixed place: baixarCRL before existeCRL, the chain
  // pair before existeChavePrivada, and setDataVerifica before getUsoExtendidoChaves.
  keys.insert(std::find(keys.begin(), keys.end(), "existeCRL"), "baixarCRL");
  keys.insert(std::find(keys.begin(), keys.end(), "existeChavePrivada"), {"verificarCadeiaCertificacao", "cadeia"});
  keys.insert(std::find(keys.begin(), keys.end(), "getUsoExtendidoChaves"), "setDataVerifica");
  EXPECT_EQ(qz::test::topLevelKeys(json), keys);
  // The chain elements pair the hash, status and error lists by index, so the second element takes
  // BBBB, 8 and 32.
  EXPECT_NE(json.find("  \"verificarCadeiaCertificacao\": 65568,\n"
                      "  \"cadeia\": [\n"
                      "    {\n"
                      "      \"getHashCadeiaCertificacao\": \"AAAA\",\n"
                      "      \"getStatusCadeiaCertificacao\": 2,\n"
                      "      \"getErrorCadeiaCertificacao\": 0\n"
                      "    },\n"
                      "    {\n"
                      "      \"getHashCadeiaCertificacao\": \"BBBB\",\n"
                      "      \"getStatusCadeiaCertificacao\": 8,\n"
                      "      \"getErrorCadeiaCertificacao\": 32\n"
                      "    }\n"
                      "  ],\n"),
            std::string::npos)
      << json;
}

TEST_F(CertificadoFieldsTest, HumanReportNamesEveryCode) {
  CertificadoRequest request;
  request.downloadCrl = true;
  request.buildChain = true;
  const CertificadoFields fields = qz::cli::readCertificadoFields(fake_, request);
  // The map pairs the chain hash BBBB with a name, which the report prints after that hash. Chain
  // codes are shown as eight hex digits followed by the names of their set bits. Extension values
  // are shown as space-separated hex bytes, so "a\tb" gives 61 09 62.
  const std::string report = qz::cli::certificadoReport(fields, request, {{"BBBB", "AC Raiz"}});
  for (const char* expected : {
           "Certificado: José \"Zé\" da Silva\\Teste\n",
           "Tipo ICP-Brasil:",
           "S2\n",
           "assinatura digital (128), não repúdio (64)\n",
           "-611 (nenhuma política de certificado)\n",
           "2.5.29.15 (crítica):",
           "03 02 05 E0\n",
           "61 09 62\n",
           "-1205 (HTTP 404: endereço não encontrado)\n",
           "-901 (certificado revogado)\n",
           "comprometimento da chave (01)\n",
           "04/05/2009 13:34:43\n",
           "0x00010020 (raiz não confiável, cadeia incompleta)\n",
           "BBBB (AC Raiz)\n",
           "0x00000020 (raiz não confiável)\n",
           "0x00000008 (autoassinado)\n",
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected << "\nin:\n" << report;
  }
  // Holder data that is absent is left out; present data is shown.
  EXPECT_NE(report.find("CPF:"), std::string::npos);
  EXPECT_EQ(report.find("CNPJ"), std::string::npos);
}

TEST_F(CertificadoFieldsTest, AFailingMethodIsReportedByName) {
  // Setting E_FAIL on getCountExtensoes makes the read throw CertificadoMethodFailure, which
  // carries that method's name and result; FAIL marks the test failed when nothing is thrown.
  fake_.failures["getCountExtensoes"] = E_FAIL;
  try {
    qz::cli::readCertificadoFields(fake_, {});
    FAIL() << "no failure raised";
  } catch (const CertificadoMethodFailure& failure) {
    EXPECT_EQ(failure.method, "getCountExtensoes");
    EXPECT_EQ(failure.result, E_FAIL);
  }
}

TEST_F(CertificadoFieldsTest, HugeCountsAreCut) {
  // A count of 0x7FFFFFFF is cut, so only 10000 entries are read into getUsoChaves.
  fake_.numbers["getCountUsoChaves"] = 0x7FFFFFFF;
  const CertificadoFields fields = qz::cli::readCertificadoFields(fake_, {});
  EXPECT_EQ(fields.texts("getUsoChaves").size(), 10000u);
}

}  // namespace
