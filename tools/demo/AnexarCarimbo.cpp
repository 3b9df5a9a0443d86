/*
 * Walks a definite-length DER CMS message just far enough to reach one SignerInfo, then rebuilds
 * only the elements that enclose a change. localizar records the byte offsets of ContentInfo, its
 * [0], SignedData, signerInfos, the chosen SignerInfo, and that signer's fields; all offsets point
 * into the original buffer. valorDaAssinatura copies the content of the signature OCTET STRING.
 * anexarCarimbo builds the timestamp attribute, places it inside [1] unsignedAttrs, and then calls
 * substituir once per enclosing level, working outward. Each level's new bytes become the
 * replacement for the next level out, so the order of these calls cannot change.
 */
#include "tools/demo/AnexarCarimbo.h"

#include <array>

namespace qz::demo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One element: tag at `inicio`, content in [conteudo, fim).
struct Elemento {
  std::uint8_t tag = 0;
  std::size_t inicio = 0;
  std::size_t conteudo = 0;
  std::size_t fim = 0;
};

// The element starting at `pos`, which must end by `limite`. Single-byte tags and definite lengths only.
std::optional<Elemento> ler(std::span<const std::uint8_t> b, std::size_t pos, std::size_t limite) {
  // Needs at least a tag byte and one length byte before `limite`. A limit past the end of the
  // buffer is refused.
  if (limite > b.size() || pos + 2 > limite) return std::nullopt;
  Elemento e;
  e.inicio = pos;
  e.tag = b[pos];
  // Five low bits all set mean a multi-byte tag number, which this reader does not handle.
  if ((e.tag & 0x1F) == 0x1F) return std::nullopt;
  std::size_t p = pos + 1;
  std::size_t tamanho = b[p++];
  // Long form: the low seven bits count the length octets. 0x80 (count 0) is the indefinite form
  // and is refused, as is a count above 4. For example, 0x82 0x01 0x2C gives a length of 300.
  if (tamanho & 0x80) {
    const std::size_t octetos = tamanho & 0x7F;
    if (octetos == 0 || octetos > 4 || p + octetos > limite) return std::nullopt;  // indefinite or absurd
    tamanho = 0;
    for (std::size_t i = 0; i < octetos; ++i) tamanho = (tamanho << 8) | b[p++];
  }
  // Written as a subtraction so no sum can overflow; by this point p is no greater than limite.
  if (tamanho > limite - p) return std::nullopt;
  e.conteudo = p;
  e.fim = p + tamanho;
  return e;
}

// Reads the children that tile [conteudo, fim) one after another, each bounded by the parent's
// end. If any child fails to parse, there is no list at all. Empty content gives an empty list.
std::optional<std::vector<Elemento>> filhos(std::span<const std::uint8_t> b, const Elemento& pai) {
  std::vector<Elemento> lista;
  for (std::size_t p = pai.conteudo; p < pai.fim;) {
    const auto e = ler(b, p, pai.fim);
    if (!e) return std::nullopt;
    lista.push_back(*e);
    p = e->fim;
  }
  return lista;
}

// Writes a tag and a minimal DER length. Lengths under 128 take one byte. Otherwise the value is
// written big-endian, after a count byte: 300 fills octetos with 0x2C, 0x01 (n = 2), then writes
// 0x82 0x01 0x2C.
void cabecalho(Bytes& saida, std::uint8_t tag, std::size_t tamanho) {
  saida.push_back(tag);
  if (tamanho < 0x80) {
    saida.push_back(static_cast<std::uint8_t>(tamanho));
    return;
  }
  std::array<std::uint8_t, sizeof(std::size_t)> octetos{};
  std::size_t n = 0;
  // Collects the bytes least-significant first; the loop below writes them out in reverse.
  for (std::size_t t = tamanho; t != 0; t >>= 8) octetos[n++] = static_cast<std::uint8_t>(t & 0xFF);
  saida.push_back(static_cast<std::uint8_t>(0x80 | n));
  while (n > 0) saida.push_back(octetos[--n]);
}

// `pai` encoded again with the bytes [de, ate) of its content replaced by `novo`.
Bytes substituir(std::span<const std::uint8_t> b, const Elemento& pai, std::size_t de, std::size_t ate, const Bytes& novo) {
  Bytes saida;
  // New length = kept prefix + replacement + kept suffix. For example, 10 content bytes with [4,
  // 6) replaced by 5 bytes give 4 + 5 + 4 = 13. This requires conteudo ≤ de ≤ ate ≤ fim; de == ate
  // inserts without removing anything.
  cabecalho(saida, pai.tag, (de - pai.conteudo) + novo.size() + (pai.fim - ate));
  saida.insert(saida.end(), b.begin() + static_cast<std::ptrdiff_t>(pai.conteudo), b.begin() + static_cast<std::ptrdiff_t>(de));
  saida.insert(saida.end(), novo.begin(), novo.end());
  saida.insert(saida.end(), b.begin() + static_cast<std::ptrdiff_t>(ate), b.begin() + static_cast<std::ptrdiff_t>(pai.fim));
  return saida;
}

// Complete encodings, tag and length bytes included. They are compared byte for byte against a
// child's span [inicio, fim) and copied into the output as they are.
constexpr std::array<std::uint8_t, 11> kOidSignedData{0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
constexpr std::array<std::uint8_t, 13> kOidCarimbo{0x06, 0x0B, 0x2A, 0x86, 0x48, 0x86, 0xF7,
                                                   0x0D, 0x01, 0x09, 0x10, 0x02, 0x0E};

// The path from the ContentInfo down to signer `indice`, and the signer's own elements.
struct Caminho {
  // Offsets into the original bytes; none of them is valid in a rebuilt buffer.
  Elemento contentInfo, explicito, signedData, signerInfos, signerInfo;
  std::vector<Elemento> camposDoSignatario;
  std::size_t assinatura = 0;  // index of the signature OCTET STRING in camposDoSignatario
};

std::optional<Caminho> localizar(std::span<const std::uint8_t> b, std::size_t indice, std::string& erro) {
  Caminho c;
  const auto ci = ler(b, 0, b.size());
  // The entire file must be a single SEQUENCE with nothing after it.
  if (!ci || ci->tag != 0x30 || ci->fim != b.size()) {
    erro = "o arquivo não é uma mensagem CMS em DER (tamanhos definidos, nada depois dela)";
    return std::nullopt;
  }
  c.contentInfo = *ci;
  const auto ciFilhos = filhos(b, c.contentInfo);
  // The ContentInfo must have exactly two children: the first identical to kOidSignedData and the
  // second tagged [0] (0xA0).
  if (!ciFilhos || ciFilhos->size() != 2 || (*ciFilhos)[1].tag != 0xA0 ||
      !std::equal(kOidSignedData.begin(), kOidSignedData.end(), b.begin() + static_cast<std::ptrdiff_t>((*ciFilhos)[0].inicio),
                  b.begin() + static_cast<std::ptrdiff_t>((*ciFilhos)[0].fim))) {
    erro = "o arquivo não é uma mensagem CMS assinada (signed-data)";
    return std::nullopt;
  }
  c.explicito = (*ciFilhos)[1];
  const auto sd = filhos(b, c.explicito);
  if (!sd || sd->size() != 1 || (*sd)[0].tag != 0x30) {
    erro = "a estrutura signed-data não pôde ser lida";
    return std::nullopt;
  }
  c.signedData = (*sd)[0];
  // SignedData: version, digestAlgorithms, encapContentInfo, [0] certificates, [1] crls, signerInfos.
  const auto campos = filhos(b, c.signedData);
  // The last field is taken as signerInfos whatever optional certificate or CRL fields come before
  // it, and it must be a SET (0x31).
  if (!campos || campos->size() < 4 || campos->back().tag != 0x31) {
    erro = "a estrutura signed-data não pôde ser lida";
    return std::nullopt;
  }
  c.signerInfos = campos->back();
  const auto signatarios = filhos(b, c.signerInfos);
  // An index at or past the number of signers fails here, as does a signer that is not a SEQUENCE.
  if (!signatarios || indice >= signatarios->size() || (*signatarios)[indice].tag != 0x30) {
    erro = "a mensagem não tem o signatário " + std::to_string(indice);
    return std::nullopt;
  }
  c.signerInfo = (*signatarios)[indice];
  // SignerInfo: version, sid, digestAlgorithm, [0] signedAttrs, signatureAlgorithm, signature, [1] unsignedAttrs.
  const auto doSignatario = filhos(b, c.signerInfo);
  if (!doSignatario) {
    erro = "o signatário " + std::to_string(indice) + " não pôde ser lido";
    return std::nullopt;
  }
  c.camposDoSignatario = *doSignatario;
  // The search starts after version, sid and digestAlgorithm. The first OCTET STRING (0x04) from
  // there on is the signature; [0] signedAttrs and signatureAlgorithm are skipped because their
  // tags differ.
  std::size_t i = 3;
  while (i < c.camposDoSignatario.size() && c.camposDoSignatario[i].tag != 0x04) ++i;
  const std::size_t depois = c.camposDoSignatario.size() - i;
  // `depois` counts the signature itself, so 1 means the signature is the last field and 2 means
  // exactly one field follows, which must be [1] (0xA1). The index is tested first, which guards
  // the case where no OCTET STRING was found.
  if (i >= c.camposDoSignatario.size() || depois > 2 || (depois == 2 && c.camposDoSignatario[i + 1].tag != 0xA1)) {
    erro = "o signatário " + std::to_string(indice) + " não tem a forma esperada";
    return std::nullopt;
  }
  c.assinatura = i;
  return c;
}

}  // namespace

// Returns only the content octets of the signature, without its tag or length bytes.
std::optional<std::vector<std::uint8_t>> valorDaAssinatura(std::span<const std::uint8_t> cms, std::size_t indice,
                                                           std::string& erro) {
  const auto c = localizar(cms, indice, erro);
  if (!c) return std::nullopt;
  const Elemento& s = c->camposDoSignatario[c->assinatura];
  return Bytes(cms.begin() + static_cast<std::ptrdiff_t>(s.conteudo), cms.begin() + static_cast<std::ptrdiff_t>(s.fim));
}

std::optional<std::vector<std::uint8_t>> anexarCarimbo(std::span<const std::uint8_t> cms, std::size_t indice,
                                                       std::span<const std::uint8_t> token, std::string& erro) {
  const auto c = localizar(cms, indice, erro);
  if (!c) return std::nullopt;

  // Attribute ::= SEQUENCE { attrType OBJECT IDENTIFIER, attrValues SET OF AttributeValue }
  Bytes valores;
  // The token bytes go inside the SET unchanged, so the token must itself be a complete DER
  // element.
  cabecalho(valores, 0x31, token.size());
  valores.insert(valores.end(), token.begin(), token.end());
  Bytes atributo;
  cabecalho(atributo, 0x30, kOidCarimbo.size() + valores.size());
  atributo.insert(atributo.end(), kOidCarimbo.begin(), kOidCarimbo.end());
  atributo.insert(atributo.end(), valores.begin(), valores.end());

  // The signer with its [1] unsignedAttrs grown (or created right after the signature value).
  Bytes signatario;
  // If [1] follows the signature, the attribute is appended at the end of its content and the old
  // [1] is replaced whole. Otherwise a new [1] is added at the end of the SignerInfo, which
  // localizar has shown to end with the signature.
  if (c->assinatura + 1 < c->camposDoSignatario.size()) {
    const Elemento& naoAssinados = c->camposDoSignatario[c->assinatura + 1];
    const Bytes crescidos = substituir(cms, naoAssinados, naoAssinados.fim, naoAssinados.fim, atributo);
    signatario = substituir(cms, c->signerInfo, naoAssinados.inicio, naoAssinados.fim, crescidos);
  } else {
    Bytes novos;
    cabecalho(novos, 0xA1, atributo.size());
    novos.insert(novos.end(), atributo.begin(), atributo.end());
    signatario = substituir(cms, c->signerInfo, c->signerInfo.fim, c->signerInfo.fim, novos);
  }
  // Rebuilds each enclosing level from the inside out, each new result replacing that child's old
  // [inicio, fim) span in its parent.
  const Bytes signatarios = substituir(cms, c->signerInfos, c->signerInfo.inicio, c->signerInfo.fim, signatario);
  const Bytes signedData = substituir(cms, c->signedData, c->signerInfos.inicio, c->signerInfos.fim, signatarios);
  const Bytes explicito = substituir(cms, c->explicito, c->signedData.inicio, c->signedData.fim, signedData);
  return substituir(cms, c->contentInfo, c->explicito.inicio, c->explicito.fim, explicito);
}

}  // namespace qz::demo
