// The DER splicer: what it refuses, and that it keeps untouched bytes while recomputing the lengths
// of the elements around an addition.
#include "platform/crypt/DerSplicer.h"

#include <gtest/gtest.h>

#include <vector>

namespace qz::crypt {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DerSplicerTest, RefusesMalformedElements) {
  const struct {
    const char* nome;
    Bytes der;
  } casos[] = {
      {"vazio", {}},
      {"so a etiqueta", {0x30}},
      {"comprimento indefinido", {0x30, 0x80, 0x00, 0x00}},
      {"conteudo curto", {0x04, 0x03, 0x01}},
      {"bytes depois", {0x04, 0x01, 0x01, 0x00}},
      {"comprimento longo demais", {0x04, 0x85, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {"comprimento enorme", {0x04, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
      {"etiqueta longa", {0x1F, 0x81, 0x01, 0x00}},
  };
  for (const auto& c : casos) EXPECT_FALSE(DerSplicer::parse(c.der)) << c.nome;

  // A child that runs past its parent's end is refused when opened.
  auto pai = DerSplicer::parse(Bytes{0x30, 0x03, 0x04, 0x05, 0x01});
  ASSERT_TRUE(pai);
  EXPECT_FALSE(pai->open());
  auto primitivo = DerSplicer::parse(Bytes{0x04, 0x01, 0x01});
  ASSERT_TRUE(primitivo);
  EXPECT_FALSE(primitivo->open());
}

TEST(DerSplicerTest, UntouchedElementsKeepEvenNonMinimalLengths) {
  // A SEQUENCE whose length is written in the long form although short would do.
  const Bytes der = {0x30, 0x81, 0x03, 0x04, 0x01, 0xAA};
  auto e = DerSplicer::parse(der);
  ASSERT_TRUE(e && e->open());
  EXPECT_EQ(e->encode(), der);
}

TEST(DerSplicerTest, AppendingRecomputesEveryEnclosingLength) {
  // SEQUENCE { SET { OCTET STRING (120 bytes) } }: adding 10 bytes pushes the lengths over 127.
  Bytes octets(120, 0x55);
  Bytes inner = {0x04, 0x78};
  inner.insert(inner.end(), octets.begin(), octets.end());
  Bytes set = {0x31, 0x7A};
  set.insert(set.end(), inner.begin(), inner.end());
  Bytes seq = {0x30, 0x7C};
  seq.insert(seq.end(), set.begin(), set.end());

  auto root = DerSplicer::parse(seq);
  ASSERT_TRUE(root && root->open());
  DerSplicer* s = root->child(0);
  ASSERT_TRUE(s && s->open());
  const Bytes novo = {0x04, 0x08, 1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(s->append(*DerSplicer::parse(novo)));

  Bytes esperado = {0x30, 0x81, 0x87, 0x31, 0x81, 0x84};
  esperado.insert(esperado.end(), inner.begin(), inner.end());
  esperado.insert(esperado.end(), novo.begin(), novo.end());
  EXPECT_EQ(root->encode(), esperado);

  // Inserting at the front, and a set made from nothing.
  ASSERT_TRUE(root->insert(0, DerSplicer::make(0xA0, {})));
  ASSERT_TRUE(root->child(0)->open());
  ASSERT_TRUE(root->child(0)->append(*DerSplicer::parse(Bytes{0x05, 0x00})));
  const Bytes tudo = root->encode();
  EXPECT_EQ(Bytes(tudo.begin(), tudo.begin() + 7), (Bytes{0x30, 0x81, 0x8B, 0xA0, 0x02, 0x05, 0x00}));
  EXPECT_EQ(tudo.size(), 3u + 4u + esperado.size() - 3u);
}

TEST(DerSplicerTest, DepthIsBounded) {
  Bytes der = {0x04, 0x00};
  for (int i = 0; i < DerSplicer::kMaxDepth + 2; ++i) {
    Bytes outer = DerSplicer::header(0x30, der.size());
    outer.insert(outer.end(), der.begin(), der.end());
    der = std::move(outer);
  }
  auto e = DerSplicer::parse(der);
  ASSERT_TRUE(e);
  DerSplicer* at = &*e;
  int opened = 0;
  while (at != nullptr && at->isConstructed() && at->open()) {
    ++opened;
    at = at->child(0);
  }
  EXPECT_EQ(opened, DerSplicer::kMaxDepth);
}

}  // namespace
}  // namespace qz::crypt
