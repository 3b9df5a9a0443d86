// A mutation driver for the hand-written readers of input that strangers write: the import file, the
// DER splicer, name splitting, armoured and encoded texts, timestamp tokens, signed messages and their
// attributes, holder data. It mutates seed files at random and feeds every reader; built with the
// address and undefined-behaviour sanitizers (-DQUORZEL_BUILD_FUZZ=ON with the sanitizer flags), a
// run that ends with "feito" found nothing.
//
//   QUORZEL_HOME=$(mktemp -d) QUORZEL_MACHINE_HOME=$(mktemp -d) build/bin/quorzel-fuzz 100000 SEMENTES...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "component/certificates/NameSplitter.h"
#include "component/certificates/RepositorioImportacao.h"
#include "component/crl/DecodePemText.h"
#include "component/frame/Base64.h"
#include "component/frame/HexText.h"
#include "component/timestamps/CarimboTempo.h"
#include "component/verification/SignedMessage.h"
#include "component/verification/SignerAttributes.h"
#include "platform/crypt/DerSplicer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void openAll(qz::crypt::DerSplicer& element, int depth) {
  if (depth > 40 || !element.isConstructed() || !element.open()) return;
  for (std::size_t i = 0; i < element.childCount(); ++i) openAll(*element.child(i), depth + 1);
}

void feed(const Bytes& b) {
  const std::string text(b.begin(), b.end());
  qz::repositorio::percorrerImportacao(text, [](const qz::repositorio::RegistroImportacao&) { return 1; });
  if (auto der = qz::crypt::DerSplicer::parse(b)) {
    openAll(*der, 0);
    (void)der->encode();
  }
  (void)qz::splitSubjectText(text);
  (void)qz::splitIssuerText(text);
  try {
    (void)qz::decodePemText(text);
  } catch (...) {
  }
  bool invalid = false;
  (void)qz::base64Decode(text, &invalid);
  (void)qz::hexDecode(text);
  qz::CarimboTempo carimbo(b.data(), b.size());
  if (carimbo.status() == 1) carimbo.confereHash(b);
  if (const auto message = qz::SignedMessage::decode(b)) {
    const auto content = message->content().value_or(Bytes{});
    for (int j = 0; j < message->signerCount() && j < 4; ++j) {
      (void)qz::textoDeAtributo(message->signedAttribute(j, qz::kOidNomeDocumento));
      (void)qz::horaAssinaturaUtc(message->signedAttribute(j, qz::kOidHoraAssinatura));
      qz::crypt::X509Ptr signer;
      (void)message->verify(j, content, signer);
    }
    (void)message->crls();
  }
  (void)qz::textoDeAtributo(b);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: quorzel-fuzz ITERACOES SEMENTE...\n");
    return 2;
  }
  const long iterations = std::strtol(argv[1], nullptr, 10);
  std::vector<Bytes> seeds;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::mt19937 rng(std::random_device{}());
  for (long n = 0; n < iterations; ++n) {
    Bytes b = seeds[rng() % seeds.size()];
    const int mutations = 1 + static_cast<int>(rng() % 8);
    for (int m = 0; m < mutations && !b.empty(); ++m) {
      const std::size_t at = rng() % b.size();
      switch (rng() % 4) {
        case 0: b[at] = static_cast<std::uint8_t>(rng()); break;
        case 1: b.resize(rng() % (b.size() + 1)); break;
        case 2: b.insert(b.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng())); break;
        default: b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
      }
    }
    feed(b);
  }
  std::puts("feito");
  return 0;
}
