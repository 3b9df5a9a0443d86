// The TSTInfo walk on its own: every field, the accepted shapes, and content of every wrong shape
// (each answered with -30035, never read past its end).
#include <gtest/gtest.h>

#include <random>

#include "component/timestamps/TstInfo.h"
#include "tests/component/timestamps/TimestampFixtures.h"

using namespace qz::carimbotest;
using qz::lerTstInfo;
using qz::TstInfo;
namespace der = qz::testpki::der;
using qz::testpki::bytesOf;

namespace {

// Gives the walk a span over the vector's exact bytes; the walk answers 1 or -30035 and fills the
// record only on success.
std::int32_t ler(const Bytes& conteudo, TstInfo& info) { return lerTstInfo(bytesDe(conteudo), info); }

// For cases where only the answer matters and the record is thrown away.
std::int32_t ler(const Bytes& conteudo) {
  TstInfo info;
  return ler(conteudo, info);
}

// An imprint whose hash has tamanho bytes of 0x5A, so a test can pair an algorithm with a wrong
// hash length; nulo chooses NULL parameters or none.
Bytes imprintDe(const char* oid, bool nulo, std::size_t tamanho) {
  return der::seq({der::algorithm(oid, nulo), der::octetString(Bytes(tamanho, 0x5A))});
}

// A TSTInfo with every optional element, for the truncation and mutation tests.
Bytes completo() {
  // Holds every optional element (accuracy with seconds, millis and micros, ordering true,
  // authority name, one extension), so truncation and mutation reach each of them.
  return referencia()
      .accuracy({.seconds = 2, .millis = 250, .micros = 7})
      .ordering(true)
      .tsaName(qz::testpki::IcpHierarchy::shared().tsaName())
      .extension("1.2.3.4", der::octetString(bytesOf("x")))
      .tstInfo();
}

}  // namespace

TEST(TstInfo, ReadsTheReferenceToken) {
  TstInfo info;
  ASSERT_EQ(ler(referencia().tstInfo(), info), 1);
  EXPECT_EQ(info.versao, 1);
  EXPECT_EQ(info.politica, "2.16.76.1.7.1.99.1");
  EXPECT_EQ(info.algoritmoHash, qz::AlgoritmoImprint::Sha1);
  EXPECT_EQ(info.hashTsaTexto(), qz::testpki::toHex(qz::testpki::sha1Of(bytesOf("valor da assinatura"))));
  // The five-byte serial 01 02 03 04 05 keeps its low four bytes.
  EXPECT_EQ(info.numeroSerial, 0x02030405u);
  EXPECT_EQ(info.dataGeracao, "20090504133443Z");
  EXPECT_EQ(info.accuracySegundos, 1);
  // The reference accuracy has seconds only, so the other two parts stay empty and are not zero.
  EXPECT_FALSE(info.accuracyMilisegundos.has_value());
  EXPECT_FALSE(info.accuracyMicrosegundos.has_value());
  EXPECT_FALSE(info.ordering);
  EXPECT_EQ(info.nonce, 42);
}

TEST(TstInfo, OptionalElementsPresentOrAbsent) {
  struct Caso {
    const char* nome;
    std::optional<bool> ordering;
    std::optional<std::int64_t> nonce;
    bool esperadoOrdering;
    std::optional<std::int32_t> esperadoNonce;
  };
  // An absent ordering reads as false, while an absent nonce leaves the optional empty; -5 shows
  // that a negative nonce is kept.
  const Caso casos[] = {
      {"ordering and nonce absent", std::nullopt, std::nullopt, false, std::nullopt},
      {"ordering false written out", false, 7, false, 7},
      {"ordering true", true, 7, true, 7},
      {"ordering true, nonce absent", true, std::nullopt, true, std::nullopt},
      {"ordering absent, nonce present", std::nullopt, -5, false, -5},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    qz::testpki::TimestampBuilder b;
    b.imprint(qz::testpki::Digest::Sha1, Bytes(20, 1)).genTimeText("20090504133443Z").accuracy({.seconds = 1});
    if (c.ordering) b.ordering(*c.ordering);
    if (c.nonce) b.nonce(*c.nonce);
    TstInfo info;
    ASSERT_EQ(ler(b.tstInfo(), info), 1);
    EXPECT_EQ(info.ordering, c.esperadoOrdering);
    EXPECT_EQ(info.nonce, c.esperadoNonce);
  }
}

TEST(TstInfo, ImprintAlgorithmsKeepTheirOwnLength) {
  struct Caso {
    const char* oid;
    bool nulo;
    std::size_t tamanho;
    qz::AlgoritmoImprint algoritmo;
  };
  // The hash length must match the algorithm: 20 bytes for SHA-1, 32 for SHA-256, 48 for SHA-384
  // and 64 for SHA-512; with or without NULL is accepted, and the hex text is twice the byte
  // count.
  const Caso casos[] = {
      {"1.3.14.3.2.26", true, 20, qz::AlgoritmoImprint::Sha1},
      {"1.3.14.3.2.26", false, 20, qz::AlgoritmoImprint::Sha1},
      {"2.16.840.1.101.3.4.2.1", true, 32, qz::AlgoritmoImprint::Sha256},
      {"2.16.840.1.101.3.4.2.1", false, 32, qz::AlgoritmoImprint::Sha256},
      {"2.16.840.1.101.3.4.2.2", true, 48, qz::AlgoritmoImprint::Sha384},
      {"2.16.840.1.101.3.4.2.3", false, 64, qz::AlgoritmoImprint::Sha512},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.oid) + (c.nulo ? " NULL" : ""));
    CamposTstInfo campos;
    campos.imprint = imprintDe(c.oid, c.nulo, c.tamanho);
    TstInfo info;
    ASSERT_EQ(ler(campos.montar(), info), 1);
    EXPECT_EQ(info.algoritmoHash, c.algoritmo);
    EXPECT_EQ(info.hashTsa, Bytes(c.tamanho, 0x5A));
    EXPECT_EQ(info.hashTsaTexto().size(), c.tamanho * 2);
  }
}

TEST(TstInfo, LowThirtyTwoBitsOfIntegers) {
  struct Caso {
    Bytes serial, nonce, millis;
    std::uint32_t serialEsperado;
    std::int32_t nonceEsperado, millisEsperado;
  };
  // Worked cases: millis 01 F4 is 500; nonce FF FF FF FF is -1; an 8-byte nonce keeps 9A BC DE F0;
  // the one-byte serial 80 is negative and is sign-extended to 0xFFFFFF80.
  const Caso casos[] = {
      {{0x01, 0x02, 0x03, 0x04, 0x05}, {0x7F}, {0x01, 0xF4}, 0x02030405u, 127, 500},
      {{0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}, {0x03, 0xE7}, 4294967295u, -1, 999},
      {{0x00}, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, {0x01}, 0u, static_cast<std::int32_t>(0x9ABCDEF0u), 1},
      {{0x80}, {0xF9}, {0x00, 0xC8}, 0xFFFFFF80u, -7, 200},  // short negative contents keep their sign
      {{}, {}, {}, 0u, 0, 0},                                 // empty contents count as 0
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(qz::testpki::toHex(c.serial));
    CamposTstInfo campos;
    campos.serial = der::integerContent(c.serial);
    // Accuracy holds only its [0] millis part, ordering is left out, and the nonce follows
    // directly.
    campos.opcionais = {der::seq({der::implicitTag(0, c.millis)}), der::integerContent(c.nonce)};
    TstInfo info;
    ASSERT_EQ(ler(campos.montar(), info), 1);
    EXPECT_EQ(info.numeroSerial, c.serialEsperado);
    EXPECT_EQ(info.nonce, c.nonceEsperado);
    EXPECT_EQ(info.accuracyMilisegundos, c.millisEsperado);
    EXPECT_FALSE(info.accuracySegundos.has_value());
    EXPECT_FALSE(info.accuracyMicrosegundos.has_value());
  }
}

TEST(TstInfo, AuthorityNameExtensionsAndWhatFollowsAreAccepted) {
  TstInfo info;
  ASSERT_EQ(ler(completo(), info), 1);
  EXPECT_TRUE(info.ordering);
  EXPECT_EQ(info.accuracySegundos, 2);
  EXPECT_EQ(info.accuracyMilisegundos, 250);
  EXPECT_EQ(info.accuracyMicrosegundos, 7);

  // Bytes after the TSTInfo, and elements after the first extension inside it, are ignored.
  Bytes comResto = completo();
  comResto.insert(comResto.end(), {0xDE, 0xAD});
  EXPECT_EQ(ler(comResto), 1);
  CamposTstInfo campos;
  // The [1] extensions hold one valid extension followed by FF FF, and an INTEGER 9 comes after
  // them; the walk reads the first extension only and stops there.
  campos.opcionais = {der::implicitTag(1, der::cat({der::seq({der::oid("1.2.3"), der::octetString({1})}),
                                                    Bytes{0xFF, 0xFF}}), true),
                      der::integer(9)};
  EXPECT_EQ(ler(campos.montar()), 1);
}

TEST(TstInfo, ContentOfAnotherShapeIsRejected) {
  const auto tsaName = qz::testpki::IcpHierarchy::shared().tsaName().der();
  struct Caso {
    const char* nome;
    Bytes conteudo;
  };
  auto com = [](auto mudar) {
    CamposTstInfo c;
    mudar(c);
    return c.montar();
  };
  // The length cases: b[1] is the outer SEQUENCE's short-form length, so +1 claims one more byte
  // than is there; 0x80 is the indefinite form; 0x89 announces nine length bytes; and 0x88
  // followed by FF bytes gives a length too large for 32 bits.
  const Caso casos[] = {
      {"empty", {}},
      {"not a SEQUENCE", der::set({der::integer(1)})},
      {"SEQUENCE longer than the bytes", [] { Bytes b = CamposTstInfo().montar(); b[1] += 1; return b; }()},
      {"indefinite length", [] { Bytes b = CamposTstInfo().montar(); b[1] = 0x80; return b; }()},
      {"nine length bytes", Bytes{0x30, 0x89, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0x02, 0x01, 0x01, 0x06, 0x00}},
      {"length beyond four gigabytes", Bytes{0x30, 0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}},
      {"version of two bytes", com([](CamposTstInfo& c) { c.versao = der::integerContent({0x00, 0x01}); })},
      {"version missing", com([](CamposTstInfo& c) { c.versao.clear(); })},
      {"policy not an identifier", com([](CamposTstInfo& c) { c.politica = der::octetString({0x2B}); })},
      {"policy unfinished", com([](CamposTstInfo& c) { c.politica = der::tlv(der::kOid, {0x2B, 0x86}); })},
      {"policy of 101 bytes", com([](CamposTstInfo& c) {
         // 101 content bytes, each 0x01 a complete one-byte arc, so length is the only fault.
         Bytes arcos(101, 0x01);
         arcos[0] = 0x2B;
         c.politica = der::tlv(der::kOid, arcos);
       })},
      {"imprint of MD5", com([](CamposTstInfo& c) { c.imprint = imprintDe("1.2.840.113549.2.5", true, 16); })},
      {"SHA-256 identifier, 20-byte hash", com([](CamposTstInfo& c) { c.imprint = imprintDe("2.16.840.1.101.3.4.2.1", true, 20); })},
      {"SHA-1 identifier, 32-byte hash", com([](CamposTstInfo& c) { c.imprint = imprintDe("1.3.14.3.2.26", true, 32); })},
      {"parameters other than NULL", com([](CamposTstInfo& c) {
         // INTEGER 0 takes the place of the NULL parameters.
         c.imprint = der::seq({der::seq({der::oid("1.3.14.3.2.26"), der::integer(0)}), der::octetString(Bytes(20, 1))});
       })},
      {"NULL followed by more", com([](CamposTstInfo& c) {
         c.imprint = der::seq({der::seq({der::oid("1.3.14.3.2.26"), der::null(), der::null()}), der::octetString(Bytes(20, 1))});
       })},
      {"serial missing", com([](CamposTstInfo& c) { c.serial.clear(); })},
      {"genTime as UTCTime", com([](CamposTstInfo& c) { c.genTime = der::tlv(der::kUtcTime, bytesOf("090504133443Z")); })},
      {"genTime of 101 bytes", com([](CamposTstInfo& c) {
         // 14 digits, a dot, 85 digits and Z make 101 bytes.
         c.genTime = der::tlv(der::kGeneralizedTime, bytesOf("20090504133443." + std::string(85, '1') + "Z"));
       })},
      {"accuracy with a stray element", com([](CamposTstInfo& c) { c.opcionais = {der::seq({der::integer(1), der::boolean(true)})}; })},
      {"ordering of two bytes", com([](CamposTstInfo& c) { c.opcionais = {der::tlv(der::kBoolean, {0x00, 0x00})}; })},
      {"authority named by URI", com([](CamposTstInfo& c) { c.opcionais = {der::explicitTag(0, der::implicitTag(6, bytesOf("http://tsa")))}; })},
      {"authority [4] without a Name", com([](CamposTstInfo& c) { c.opcionais = {der::explicitTag(0, der::explicitTag(4, der::integer(1)))}; })},
      {"critical first extension", com([](CamposTstInfo& c) {
         c.opcionais = {der::implicitTag(1, der::seq({der::oid("1.2.3"), der::boolean(true), der::octetString({1})}), true)};
       })},
      {"extensions without an extension", com([](CamposTstInfo& c) { c.opcionais = {der::implicitTag(1, {}, true)}; })},
      {"authority name cut short", com([&tsaName](CamposTstInfo& c) {
         // Cutting 3 bytes leaves the inner Name shorter than its enclosing tags claim.
         const Bytes nome = der::explicitTag(0, der::explicitTag(4, tsaName));
         c.opcionais = {Bytes(nome.begin(), nome.end() - 3)};
       })},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TstInfo info;
    info.politica = "inalterada";
    EXPECT_EQ(ler(c.conteudo, info), -30035);
    EXPECT_EQ(info.politica, "inalterada");  // a rejected walk leaves the record as it was
  }
}

TEST(TstInfo, EveryTruncationIsRejected) {
  const Bytes inteiro = completo();
  ASSERT_EQ(ler(inteiro), 1);
  // Every prefix is rejected, from zero bytes up to one byte short.
  for (std::size_t n = 0; n < inteiro.size(); ++n) {
    // Copied to a buffer of exactly n bytes, so that a read past its end is a fault the sanitizers see.
    const Bytes prefixo(inteiro.begin(), inteiro.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_EQ(ler(prefixo), -30035) << "prefix of " << n << " bytes";
  }
}

TEST(TstInfo, MutatedContentGivesOneOfTheTwoAnswers) {
  const Bytes inteiro = completo();
  // A fixed seed makes the 3000 mutations the same on every run; each mutation changes 1 to 4
  // bytes, following 1 + i % 4.
  std::mt19937 gerador(20090504);
  std::uniform_int_distribution<std::size_t> posicao(0, inteiro.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 3000; ++i) {
    Bytes mutado = inteiro;
    for (int k = 0; k < 1 + i % 4; ++k) mutado[posicao(gerador)] = static_cast<unsigned char>(byte(gerador));
    const auto r = ler(mutado);
    // A mutation may still happen to give valid content, but any other answer, or a read fault,
    // fails the test.
    ASSERT_TRUE(r == 1 || r == -30035) << r;
  }
}
