/*
 * Tests oidTexto, which turns the content bytes of an OBJECT IDENTIFIER (no tag or length) into
 * dotted text. Under X.690 the first subidentifier encodes 40*X+Y, with X capped at 2: 0x2B=43
 * gives "1.3", 0x4F gives "1.39", 0x50 gives "2.0". Multi-byte subidentifiers use base 128 with
 * the high bit meaning "more follows". Any undecodable input gives the empty text.
 */
#include <gtest/gtest.h>

#include "component/timestamps/OidTexto.h"
#include "tests/support/TestPki.h"

using qz::oidTexto;
using qz::testpki::Bytes;

namespace {

struct Caso {
  Bytes conteudo;
  const char* texto;
};

std::string textoDe(const Bytes& b) { return oidTexto({b.data(), b.size()}); }

}  // namespace

TEST(OidTexto, DottedTextOfContentBytes) {
  // For 88 37 03, the first subidentifier is 8*128+0x37=1079, and 1079-80 gives "2.999".
  const Caso casos[] = {
      {{0x2B, 0x06, 0x01, 0x04, 0x01}, "1.3.6.1.4.1"},
      {{0x60, 0x4C, 0x01, 0x07}, "2.16.76.1.7"},
      {{0x2B, 0x0E, 0x03, 0x02, 0x1A}, "1.3.14.3.2.26"},
      {{0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01}, "2.16.840.1.101.3.4.2.1"},
      {{0x00}, "0.0"},
      {{0x27}, "0.39"},
      {{0x28}, "1.0"},
      {{0x4F}, "1.39"},
      {{0x50}, "2.0"},
      {{0x88, 0x37, 0x03}, "2.999.3"},
      // The largest arc that fits 64 bits.
      {{0x2A, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "1.2.18446744073709551615"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(textoDe(c.conteudo), c.texto);
  }
}

TEST(OidTexto, NoIdentifierGivesTheEmptyText) {
  // Here 65 bits means 0x82 carries a set bit above the 64 that eight further 7-bit groups fill.
  const Bytes casos[] = {
      {},                                                                    // no bytes
      {0x2B, 0x86},                                                          // last subidentifier unfinished
      {0x80},                                                                // the only one unfinished
      {0x2A, 0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00},   // an arc of 65 bits
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(qz::testpki::toHex(c));
    EXPECT_EQ(textoDe(c), "");
  }
}

TEST(OidTexto, AgreesWithTheDerWriter) {
  for (const char* oid : {"2.16.76.1.7.1.99.1", "1.2.840.113549.1.9.16.2.14", "2.16.840.1.101.3.4.2.3", "2.5.29.19"}) {
    SCOPED_TRACE(oid);
    // contentOf strips the tag and length the DER writer added, so this checks both directions of
    // the encoding agree.
    EXPECT_EQ(textoDe(qz::testpki::der::contentOf(qz::testpki::der::oid(oid))), oid);
  }
}
