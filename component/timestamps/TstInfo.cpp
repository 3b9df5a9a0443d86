/*
 * Walks a TSTInfo's DER bytes into a TstInfo with nested LeitorDer cursors. An outer cursor takes
 * the SEQUENCE; an inner one takes the required fields in order, then each optional field when a
 * peek at the next tag matches. Helpers read the imprint, accuracy, TSA name and extensions.
 * Everything is gathered into a local TstInfo and moved to the caller only when the whole walk
 * succeeds. One algorithm table serves both the imprint parsing and the exported lookups by enum.
 */
#include "component/timestamps/TstInfo.h"

#include <array>
#include <utility>

#include "component/timestamps/LeitorDer.h"
#include "component/timestamps/OidTexto.h"
#include "platform/crypt/HexDigits.h"

namespace qz {
namespace {

constexpr std::uint8_t kBoolean = 0x01, kInteger = 0x02, kOctetString = 0x04, kNull = 0x05, kOid = 0x06,
                       kGeneralizedTime = 0x18, kSequence = 0x30;
// Inside accuracy, millis and micros are implicit context tags [0] and [1], which is why they are
// primitive here.
constexpr std::uint8_t kAccuracyMillis = 0x80, kAccuracyMicros = 0x81;
// At TSTInfo level, [0] tsa and [1] extensions are constructed context tags; [4] is the
// directoryName choice of GeneralName.
constexpr std::uint8_t kTsaNome = 0xA0, kNomeDiretorio = 0xA4, kExtensoes = 0xA1;

struct Algoritmo {
  AlgoritmoImprint algoritmo;
  const char* oid;
  std::size_t tamanho;
};

// The dotted texts are compared with oidTexto's output, and each length is the exact size the
// imprint's OCTET STRING must have.
constexpr std::array<Algoritmo, 4> kAlgoritmos = {{
    {AlgoritmoImprint::Sha1, "1.3.14.3.2.26", 20},
    {AlgoritmoImprint::Sha256, "2.16.840.1.101.3.4.2.1", 32},
    {AlgoritmoImprint::Sha384, "2.16.840.1.101.3.4.2.2", 48},
    {AlgoritmoImprint::Sha512, "2.16.840.1.101.3.4.2.3", 64},
}};

// Each of the four enumerators has an entry, so the SHA-1 fallback is reached only for a value
// outside the enum.
const Algoritmo& algoritmoDe(AlgoritmoImprint algoritmo) noexcept {
  for (const auto& a : kAlgoritmos) {
    if (a.algoritmo == algoritmo) return a;
  }
  return kAlgoritmos[0];
}

// The low 32 bits of an INTEGER's two's-complement value: its last four content bytes, a shorter
// content extended with its sign (0 for no content).
std::uint32_t baixos32(std::span<const std::uint8_t> conteudo) noexcept {
  // Seeds with the sign of the first content byte. For FF 85 the seed is 0xFFFFFFFF, folding gives
  // 0xFFFFFF85, and comSinal makes that -123.
  std::uint32_t valor = !conteudo.empty() && (conteudo[0] & 0x80u) != 0 ? 0xFFFFFFFFu : 0u;
  // With more than four bytes only the last four are folded in, and the seed is shifted out
  // entirely.
  const std::size_t inicio = conteudo.size() > 4 ? conteudo.size() - 4 : 0;
  for (std::size_t i = inicio; i < conteudo.size(); ++i) valor = (valor << 8) | conteudo[i];
  return valor;
}

std::int32_t comSinal(std::uint32_t valor) noexcept { return static_cast<std::int32_t>(valor); }

// messageImprint: the algorithm, then the hash at that algorithm's length.
bool lerImprint(std::span<const std::uint8_t> conteudo, TstInfo& info) {
  LeitorDer imprint(conteudo);
  const auto identificador = imprint.ler(kSequence);
  if (!identificador) return false;
  // The loop has no break, so the last match would win; the table's identifiers are distinct, so
  // at most one matches.
  LeitorDer alg(*identificador);
  const auto oid = alg.ler(kOid);
  if (!oid) return false;
  const std::string texto = oidTexto(*oid);
  const Algoritmo* achado = nullptr;
  for (const auto& a : kAlgoritmos) {
    if (texto == a.oid) achado = &a;
  }
  if (achado == nullptr) return false;
  // The parameters are either absent or an empty NULL that ends the AlgorithmIdentifier; anything
  // else refuses the imprint.
  if (!alg.fim()) {
    const auto nulo = alg.ler(kNull);
    if (!nulo || !nulo->empty() || !alg.fim()) return false;
  }
  const auto hash = imprint.ler(kOctetString);
  // The digest length must equal the algorithm's: SHA-256 needs exactly 32 bytes.
  if (!hash || hash->size() != achado->tamanho) return false;
  info.algoritmoHash = achado->algoritmo;
  info.hashTsa.assign(hash->begin(), hash->end());
  return true;
}

// accuracy: each component optional, in order; nothing else inside.
bool lerAccuracy(std::span<const std::uint8_t> conteudo, TstInfo& info) {
  LeitorDer accuracy(conteudo);
  // Each component is taken only if its tag comes next, in the order seconds, millis, micros. A
  // component out of order, or anything extra, leaves the cursor short of the end, and the check
  // fails.
  if (const auto s = accuracy.ler(kInteger)) info.accuracySegundos = comSinal(baixos32(*s));
  if (const auto ms = accuracy.ler(kAccuracyMillis)) info.accuracyMilisegundos = comSinal(baixos32(*ms));
  if (const auto us = accuracy.ler(kAccuracyMicros)) info.accuracyMicrosegundos = comSinal(baixos32(*us));
  return accuracy.fim();
}

// tsa [0]: a directory name [4] holding one Name SEQUENCE, which is skipped.
bool lerNomeTsa(std::span<const std::uint8_t> conteudo) {
  LeitorDer tsa(conteudo);
  const auto diretorio = tsa.ler(kNomeDiretorio);
  if (!diretorio) return false;
  LeitorDer nome(*diretorio);
  // Only the presence of the Name SEQUENCE is checked; its content and anything after it are not
  // read.
  return nome.ler(kSequence).has_value();
}

// extensions [1]: the first extension's identifier and value are read and dropped; a critical flag
// between them is not accepted.
bool lerExtensoes(std::span<const std::uint8_t> conteudo) {
  LeitorDer extensoes(conteudo);
  const auto primeira = extensoes.ler(kSequence);
  if (!primeira) return false;
  LeitorDer extensao(*primeira);
  // A BOOLEAN critical flag after the identifier makes the OCTET STRING read fail, because the
  // cursor then faces tag 0x01. Only the first extension is looked at.
  return extensao.ler(kOid).has_value() && extensao.ler(kOctetString).has_value();
}

}  // namespace

const char* oidDoAlgoritmo(AlgoritmoImprint algoritmo) noexcept { return algoritmoDe(algoritmo).oid; }

std::size_t tamanhoDoHash(AlgoritmoImprint algoritmo) noexcept { return algoritmoDe(algoritmo).tamanho; }

std::string TstInfo::hashTsaTexto() const { return crypt::hexUpper(hashTsa.data(), hashTsa.size()); }

std::int32_t lerTstInfo(std::span<const std::uint8_t> conteudo, TstInfo& destino) {
  // Filled locally so that destino stays untouched on every failure path.
  TstInfo info;
  LeitorDer externo(conteudo);
  const auto sequencia = externo.ler(kSequence);
  if (!sequencia) return kTstInfoInvalido;
  LeitorDer r(*sequencia);

  const auto versao = r.ler(kInteger);
  // The version is stored as its single content byte: 01 gives 1.
  if (!versao || versao->size() != 1) return kTstInfoInvalido;
  info.versao = (*versao)[0];

  const auto politica = r.ler(kOid);
  // The limit applies to the content bytes before they are turned into text.
  if (!politica || politica->size() > kTstInfoMaxTexto) return kTstInfoInvalido;
  info.politica = oidTexto(*politica);
  // oidTexto gives the empty text for malformed bytes, empty content included.
  if (info.politica.empty()) return kTstInfoInvalido;

  const auto imprint = r.ler(kSequence);
  if (!imprint || !lerImprint(*imprint, info)) return kTstInfoInvalido;

  const auto serial = r.ler(kInteger);
  if (!serial) return kTstInfoInvalido;
  // A longer serial keeps only its last four content bytes as an unsigned value.
  info.numeroSerial = baixos32(*serial);

  const auto genTime = r.ler(kGeneralizedTime);
  if (!genTime || genTime->size() > kTstInfoMaxTexto) return kTstInfoInvalido;
  // The genTime characters are copied unparsed.
  info.dataGeracao.assign(genTime->begin(), genTime->end());

  // etiqueta() gives none at the end, which equals no tag, so missing trailing fields are skipped.
  // Each optional field is looked for only at its place in the order; one that comes out of order
  // is not read and falls into the ignored tail.
  if (r.etiqueta() == kSequence) {
    const auto accuracy = r.ler(kSequence);
    if (!accuracy || !lerAccuracy(*accuracy, info)) return kTstInfoInvalido;
  }
  if (r.etiqueta() == kBoolean) {
    const auto ordering = r.ler(kBoolean);
    if (!ordering || ordering->size() != 1) return kTstInfoInvalido;
    // Any nonzero content byte counts as true.
    info.ordering = (*ordering)[0] != 0;
  }
  if (r.etiqueta() == kInteger) {
    const auto nonce = r.ler(kInteger);
    if (!nonce) return kTstInfoInvalido;
    info.nonce = comSinal(baixos32(*nonce));
  }
  if (r.etiqueta() == kTsaNome) {
    const auto tsa = r.ler(kTsaNome);
    if (!tsa || !lerNomeTsa(*tsa)) return kTstInfoInvalido;
  }
  if (r.etiqueta() == kExtensoes) {
    const auto extensoes = r.ler(kExtensoes);
    if (!extensoes || !lerExtensoes(*extensoes)) return kTstInfoInvalido;
  }
  // Reached only after every check, so destino changes all at once or not at all.
  destino = std::move(info);
  return kTstInfoLido;
}

}  // namespace qz
