// Certificates that nobody on the team made: public ICP-Brasil authority certificates, read through
// `quorzel certificado --arquivo --json`, against what OpenSSL's own reader shows for the same files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ToolPaths.h"
#include "tools/quorzel/JsonWriter.h"

namespace {

using qz::cli::JsonWriter;

// One certificate file with the values the client must print for it. Each entry names the method
// whose result appears as the JSON member of that name.
struct Expected {
  const char* file;
  std::vector<std::pair<const char*, std::string>> texts;  // method -> text
  std::vector<std::pair<const char*, int>> numbers;        // method -> integer
  // method -> elements, compared in order against the whole printed array.
  std::vector<std::pair<const char*, std::vector<std::string>>> arrays;
};

// Uses QUORZEL_TEST_DATA when set. Otherwise it uses "tests/data" relative to the working
// directory, with the icp-brasil subfolder under either one.
std::string dataFile(const char* name) {
  const char* data = std::getenv("QUORZEL_TEST_DATA");
  return (std::filesystem::path(data != nullptr ? data : "tests/data") / "icp-brasil" / name).string();
}

// Rebuilds an array member as the client prints it one level deep. For example, getUsoChaves with
// {"4","2"} becomes `"getUsoChaves": [` then `    "4",` and `    "2"` on their own lines, closing
// with `  ]`. An empty list becomes `"getUsoChaves": []`.
std::string arrayText(const char* name, const std::vector<std::string>& values) {
  std::string out = JsonWriter::quote(name) + ": [";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i == 0 ? "\n    " : ",\n    ") + JsonWriter::quote(values[i]);
  return out + (values.empty() ? "]" : "\n  ]");
}

}  // namespace

// Each file is read by a fresh quorzel run, and the checks are substring searches for `"method":
// value`. So member order and any extra members do not matter. Texts go through JsonWriter::quote,
// so accents and escapes are compared the way the client writes them.
TEST(RealCertificates, ReportWhatOpenSslReads) {
  // Values as `openssl x509 -noout -subject -issuer -serial -fingerprint -sha1 -dates -ext ...` prints
  // them; validity instants converted to Sao Paulo time (UTC-3), the time zone the tests run in. The
  // serial keeps the leading zero byte of its encoding, which OpenSSL's "serial=" line leaves out.
  const Expected cases[] = {
      {"ac-raiz-brasileira-v13.crt",
       {{"getAssuntoCN", "Autoridade Certificadora Raiz Brasileira v13"},
        {"getAssuntoOU", "Instituto Nacional de Tecnologia da Informacao - ITI"},
        {"getAssuntoO", "ICP-Brasil"},
        {"getAssuntoC", "BR"},
        {"getEmissorCN", "Autoridade Certificadora Raiz Brasileira v13"},
        {"getNumeroSerial", "00F99F32155DA328B8"},
        {"getIdCertificado", "159AD7CE8BD638DB3CD9EC9121C5AE7D8B70EC54"},
        {"getDataInicio", "14/02/2025 10:59:25"},
        {"getDataTermino", "14/02/2045 10:59:25"},
        {"getHashIdentificadorAutoridade", "33A0796A79825CB3F9F1EF3485244E8AEAEADC6A"}},
       {{"isAC", 1}, {"isAutoAssinada", 1}, {"getCountPoliticas", 1}, {"getTipoICPBrasil", 1}},
       {{"getUsoChaves", {"4", "2"}},
        {"getPoliticaOID", {"2.16.76.1.1.0"}},
        {"getPoliticaCPS", {"http://acraiz.icpbrasil.gov.br/DPCacraiz.pdf"}},
        {"getCRL", {"http://acraiz.icpbrasil.gov.br/LCRacraizv13.crl"}}}},
      {"ac-secretaria-receita-federal-v5.crt",
       {{"getAssuntoCN", "AC Secretaria da Receita Federal do Brasil v5"},
        {"getAssuntoOU", "Autoridade Certificadora Raiz Brasileira v12"},
        {"getEmissorCN", "Autoridade Certificadora Raiz Brasileira v12"},
        {"getEmissorOU", "Instituto Nacional de Tecnologia da Informacao - ITI"},
        {"getNumeroSerial", "00C876B153F5A533C0"},
        {"getIdCertificado", "8D7CCE2B3A0DDEB99385DF5929E9959A1AD70103"},
        {"getDataInicio", "03/12/2025 11:34:05"},
        {"getDataTermino", "22/10/2037 09:00:24"}},
       {{"isAC", 1}, {"isAutoAssinada", 0}, {"getCountPoliticas", 1}},
       {{"getUsoChaves", {"4", "2"}},
        {"getPoliticaOID", {"2.16.76.1.1.8"}},
        {"getCRL", {"http://acraiz.icpbrasil.gov.br/LCRacraizv12.crl"}}}},
      {"ac-soluti-v12.crt",
       {{"getAssuntoCN", "AC SOLUTI v12"},
        {"getNumeroSerial", "00CC0A8F22D2A08F74"},
        {"getIdCertificado", "785F3C790E06F7F20FA1909FA0C7DA9D0AEBCF4A"},
        {"getDataInicio", "23/04/2026 15:07:59"}},
       {{"isAC", 1}},
       {{"getPoliticaOID", {"2.16.76.1.1.46"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto result = qz::test::runChild(qz::test::quorzelProgram(), {"certificado", "--arquivo", dataFile(c.file), "--json"});
    // Exit statuses 2 and 3 stop the case before its output is examined. Any other status goes on
    // to the value checks.
    ASSERT_NE(result.exitStatus, 2) << result.err;
    ASSERT_NE(result.exitStatus, 3) << result.err;
    for (const auto& [method, text] : c.texts) {
      EXPECT_NE(result.out.find(JsonWriter::quote(method) + ": " + JsonWriter::quote(text)), std::string::npos)
          << method << " = " << text << "\n" << result.out;
    }
    for (const auto& [method, number] : c.numbers) {
      EXPECT_NE(result.out.find(JsonWriter::quote(method) + ": " + std::to_string(number)), std::string::npos)
          << method << " = " << number;
    }
    // Whole arrays are matched, so missing, extra or reordered elements all fail.
    for (const auto& [method, values] : c.arrays) {
      EXPECT_NE(result.out.find(arrayText(method, values)), std::string::npos) << method;
    }
  }
}
