// Smart-card presence against a real pcscd with the virtual reader of vsmartcard-vpcd and a card
// played by the test: no service, a reader without a card, the card inserted and taken out again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PcscdHarness.h"
#include "platform/scard/SmartCardPresence.h"

namespace {

using qz::scard::smartCardPresent;
using qz::test::PcscdHarness;
using qz::test::VirtualCard;
using qz::test::waitUntil;
using namespace std::chrono_literals;

TEST(SmartCardPresence, NoServiceMeansNoCard) {
  // A socket path where no daemon listens: the client cannot reach a service. The client reads the
  // path once per process, so the check runs in a process of its own.
  EXPECT_EXIT(
      {
        ::setenv("PCSCLITE_CSOCK_NAME", (std::string(std::getenv("TMPDIR")) + "/nenhum-pcscd.comm").c_str(), 1);
        std::_Exit(smartCardPresent() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SmartCardPresence, VirtualReaderWithoutAndWithCard) {
  PcscdHarness pcscd;
  if (!pcscd.unavailable().empty()) GTEST_SKIP() << pcscd.unavailable();

  ASSERT_TRUE(waitUntil([&] { return pcscd.readerNames().find("Quorzel Leitora Virtual") != std::string::npos; }, 10s))
      << "the virtual reader never appeared; pcscd said:\n" << pcscd.log();
  EXPECT_FALSE(smartCardPresent()) << "a reader without a card";

  {
    VirtualCard card(pcscd);
    ASSERT_TRUE(card.connected()) << pcscd.log();
    EXPECT_TRUE(waitUntil([] { return smartCardPresent(); }, 10s)) << "the card never answered; pcscd said:\n"
                                                                    << pcscd.log();
    // The connection is exclusive but ends with the call: a second look finds the card again.
    EXPECT_TRUE(smartCardPresent());
  }
  EXPECT_TRUE(waitUntil([] { return !smartCardPresent(); }, 10s)) << "the card was taken out";
}

}  // namespace
