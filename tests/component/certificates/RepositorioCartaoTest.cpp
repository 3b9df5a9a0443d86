// existeCartaoLeitora against a real pcscd with the virtual reader of vsmartcard-vpcd and a card
// played by the test.
#include <gtest/gtest.h>

#include "PcscdHarness.h"
#include "component/certificates/CRepositorio.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

namespace {

using namespace std::chrono_literals;
using qz::com::Bstr;
using qz::com::ComPtr;
using qz::test::PcscdHarness;
using qz::test::VirtualCard;
using qz::test::waitUntil;

std::int32_t cartao(IRepositorio& r) {
  std::int32_t status = -99;
  EXPECT_EQ(r.existeCartaoLeitora(&status), S_OK);
  return status;
}

TEST(RepositorioCartao, NoCardThenCardInVirtualReader) {
  PcscdHarness pcscd;
  if (!pcscd.unavailable().empty()) GTEST_SKIP() << pcscd.unavailable();
  ComPtr<IRepositorio> r;
  ASSERT_EQ(qz::CRepositorio::create(nullptr, IRepositorio::iid, r.outVoid()), S_OK);
  EXPECT_EQ(cartao(*r.get()), -30031) << "without a store";
  const Bstr my = Bstr::fromUtf8("MY");
  ASSERT_EQ(r->inicialize(my.get(), 0), S_OK);

  ASSERT_TRUE(waitUntil([&] { return !pcscd.readerNames().empty(); }, 10s)) << pcscd.log();
  EXPECT_EQ(cartao(*r.get()), 0);
  VirtualCard card(pcscd);
  ASSERT_TRUE(card.connected()) << pcscd.log();
  EXPECT_TRUE(waitUntil([&] { return cartao(*r.get()) == 1; }, 10s)) << pcscd.log();
}

}  // namespace
