// The Carimbo row of the class table: its class object creates objects without a record.
#include <gtest/gtest.h>

#include "component/frame/ClassIds.h"
#include "component/frame/ClassTable.h"
#include "component/timestamps/ICarimbo.h"
#include "platform/com/ComPtr.h"

using qz::com::ComPtr;

// The class factory gives an object without a record, so getStatus and getVersao both succeed with
// -30031.
TEST(CarimboClass, CreatedThroughItsClassObject) {
  ComPtr<IClassFactory> fabrica;
  ASSERT_EQ(qz::frame::getClassObject(qz::ids::CLSID_Carimbo, IID_IClassFactory, fabrica.outVoid()), S_OK);
  ComPtr<ICarimbo> carimbo;
  ASSERT_EQ(fabrica->CreateInstance(nullptr, qz::ids::IID_ICarimbo, carimbo.outVoid()), S_OK);
  std::int32_t status = 0;
  ASSERT_EQ(carimbo->getStatus(&status), S_OK);
  EXPECT_EQ(status, -30031);
  std::int32_t versao = 0;
  EXPECT_EQ(carimbo->getVersao(&versao), S_OK);
  EXPECT_EQ(versao, -30031);

  bool achado = false;
  // Every row is visited rather than stopping at the first match, so any second row for the class
  // must also carry the same ProgID and interface.
  for (const auto& row : qz::frame::classTable()) {
    if (row.clsid == qz::ids::CLSID_Carimbo) {
      achado = true;
      EXPECT_STREQ(row.progId, "QuorzelCOM.Carimbo.1");
      EXPECT_TRUE(row.iid == qz::ids::IID_ICarimbo);
    }
  }
  EXPECT_TRUE(achado);
}
