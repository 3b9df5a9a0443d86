/*
 * Tests the BSTR and VARIANT helpers and the GUID text conversion. BSTRs keep a 4-byte byte count
 * in front of the pointer, may contain zero characters, and treat null as the empty text.
 * VariantClear frees what the variant owns, leaves by-reference targets alone, and releases one
 * interface reference. GUIDs format in uppercase with braces and parse with or without braces in
 * either case.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

TEST(Bstr, HasTheLengthPrefixedLayout) {
  BSTR b = SysAllocString(u"Ação");
  ASSERT_NE(b, nullptr);
  std::uint32_t byteLength = 0;
  // The 4 bytes just before the returned pointer hold the length in bytes, so the four UTF-16
  // units of "Ação" give 8.
  std::memcpy(&byteLength, reinterpret_cast<char*>(b) - 4, 4);
  EXPECT_EQ(byteLength, 8u);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(SysStringByteLen(b), 8u);
  EXPECT_EQ(b[4], 0);  // terminating 16-bit zero
  EXPECT_EQ(qz::com::bstrToUtf8(b), "Ação");
  // The ANSI form is a single-byte code page in which ç and ã become E7 and E3.
  EXPECT_EQ(qz::com::bstrToAnsi(b), "A\xE7\xE3o");
  SysFreeString(b);
}

TEST(Bstr, NullIsTheEmptyTextAndEmbeddedZerosAreKept) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_TRUE(qz::com::bstrView(nullptr).empty());
  SysFreeString(nullptr);
  const char16_t withZero[] = {u'a', 0, u'b'};
  qz::com::Bstr b(SysAllocStringLen(withZero, 3));
  EXPECT_EQ(b.view(), std::u16string_view(withZero, 3));
  // A null source with length 2 allocates two zeroed units instead of copying.
  qz::com::Bstr zeroed(SysAllocStringLen(nullptr, 2));
  EXPECT_EQ(zeroed.view(), std::u16string(2, u'\0'));
}

TEST(Variant, ClearReleasesWhatItOwnsButNotWhatItPointsAt) {
  VARIANT v = qz::com::variantBstrUtf8("texto");
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  BSTR kept = SysAllocString(u"fica");
  VARIANT r = qz::com::variantByRef(VT_BSTR, &kept);
  VariantClear(&r);
  EXPECT_EQ(qz::com::bstrToUtf8(kept), "fica");
  SysFreeString(kept);

  // A stack object whose Release only counts down and never deletes, so the reference changes made
  // by the variant helpers can be read directly.
  struct Counted final : IDispatch {
    int refs = 1;
    HRESULT QueryInterface(const GUID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }
    HRESULT GetTypeInfoCount(std::uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(std::uint32_t, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const GUID&, OLECHAR**, std::uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, const GUID&, LCID, std::uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, std::uint32_t*) override {
      return E_NOTIMPL;
    }
  } object;
  VARIANT d = qz::com::variantDispatch(&object);
  // Wrapping the object adds one reference and VariantClear gives it back.
  EXPECT_EQ(object.refs, 2);
  VariantClear(&d);
  EXPECT_EQ(object.refs, 1);
}

TEST(Guid, TextFormRoundTrips) {
  const GUID g = {0xEF9547D2, 0x97F6, 0x412F, {0xA8, 0x86, 0xBA, 0xBD, 0x70, 0x05, 0xA4, 0xD8}};
  EXPECT_EQ(qz::com::guidToString(g), "{EF9547D2-97F6-412F-A886-BABD7005A4D8}");
  EXPECT_EQ(qz::com::guidFromString("{ef9547d2-97f6-412f-a886-babd7005a4d8}"), g);
  EXPECT_EQ(qz::com::guidFromString("EF9547D2-97F6-412F-A886-BABD7005A4D8"), g);
  // The cases are empty text, a last group one digit short, a plus sign where a dash belongs, and
  // a non-hex G.
  for (const char* bad : {"", "{EF9547D2-97F6-412F-A886-BABD7005A4D}", "{EF9547D2+97F6-412F-A886-BABD7005A4D8}",
                          "{EF9547D2-97F6-412F-A886-BABD7005A4DG}"}) {
    EXPECT_FALSE(qz::com::guidFromString(bad).has_value()) << bad;
  }
}
