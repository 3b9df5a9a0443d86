/*
 * Holds the type aliases, the GUID layout and its equality, the result codes, the argument and
 * exception records and the three base interfaces that Bstr, ComPtr, Guid and ObjectCreation build
 * on. The static_assert on VARIANT turns a size change into a compile error rather than a mismatch
 * at run time.
 */
#pragma once
// The binary interface that the component and every client share: the automation types with their
// exact layouts, result codes and the three base interfaces. Every definition here is part of the
// contract with programs built separately; do not change a layout.
#include <cstdint>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;

// The fields are integers in host byte order. Guid.cpp reads and writes Data1 to Data3 as
// big-endian hex and Data4 as eight single bytes.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;

// Two GUIDs are equal only when Data1, Data2 and Data3 match and all eight Data4 bytes match one
// by one. It is constexpr, so it also works on the constants below.
constexpr bool operator==(const GUID& a, const GUID& b) noexcept {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

// Reinterprets an unsigned code written in hex as the signed HRESULT. Codes with the top bit set
// then come out negative, which FAILED and SUCCEEDED rely on.
constexpr HRESULT hr(std::uint32_t v) noexcept { return static_cast<HRESULT>(v); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = hr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = hr(0x80004002);
inline constexpr HRESULT E_POINTER = hr(0x80004003);
inline constexpr HRESULT E_FAIL = hr(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = hr(0x80070057);
inline constexpr HRESULT E_ACCESSDENIED = hr(0x80070005);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = hr(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hr(0x80040154);
inline constexpr HRESULT REGDB_E_WRITEREGDB = hr(0x80040151);
inline constexpr HRESULT REGDB_E_READREGDB = hr(0x80040150);
inline constexpr HRESULT CO_E_CLASSSTRING = hr(0x800401F3);
inline constexpr HRESULT CO_E_ERRORINDLL = hr(0x800401F9);
inline constexpr HRESULT HRESULT_MOD_NOT_FOUND = hr(0x8007007E);  // the library file cannot be loaded
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hr(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hr(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hr(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = hr(0x80020007);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hr(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hr(0x8002000F);

// Any non-negative code counts as success, S_FALSE included.
constexpr bool SUCCEEDED(HRESULT h) noexcept { return h >= 0; }
constexpr bool FAILED(HRESULT h) noexcept { return h < 0; }

// VT_BYREF is a flag combined with another type. It marks that the matching pointer member of the
// union is the live one.
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_INT = 22,
  VT_BYREF = 0x4000,
};

inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct IUnknown;
struct IDispatch;

// vt says which union member is live. The three reserved words pad the header to 8 bytes, so the
// union starts at offset 8.
struct VARIANT {
  VARTYPE vt;
  std::uint16_t reserved1, reserved2, reserved3;
  union {
    std::int32_t lVal;
    std::int16_t iVal;
    std::uint8_t bVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IDispatch* pdispVal;
    IUnknown* punkVal;
    std::int32_t* plVal;
    std::int16_t* piVal;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    IDispatch** ppdispVal;
    IUnknown** ppunkVal;
    VARIANT* pvarVal;
    void* byref;
    struct {
      void* pvRecord;
      void* pRecInfo;
    } record;
  };
};
// The 24 bytes are the 8-byte header plus the record member of two pointers, the largest member of
// the union on a 64-bit target.
static_assert(sizeof(VARIANT) == 24, "VARIANT is 24 bytes on a 64-bit platform");

struct DISPPARAMS {
  VARIANT* rgvarg;  // arguments in reverse order
  DISPID* rgdispidNamedArgs;
  // cArgs counts every entry of rgvarg, and the cNamedArgs of them that are named take their
  // identifiers from rgdispidNamedArgs.
  std::uint32_t cArgs;
  std::uint32_t cNamedArgs;
};

struct EXCEPINFO {
  std::uint16_t wCode;
  std::uint16_t wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  std::uint32_t dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  HRESULT scode;
};

// Interfaces: structs of pure virtual functions with no virtual destructor, so that vtable slot k
// is the k-th declared function.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
// QueryInterface fills out with a referenced pointer for iid. AddRef and Release adjust the count,
// and ComPtr pairs them for its owner.
struct IUnknown {
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, void** typeInfo) = 0;
  virtual HRESULT GetIDsOfNames(const GUID& riid, OLECHAR** names, std::uint32_t count, LCID lcid,
                                DISPID* dispids) = 0;
  virtual HRESULT Invoke(DISPID dispid, const GUID& riid, LCID lcid, std::uint16_t flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* excepInfo, std::uint32_t* argErr) = 0;
};

// ObjectCreation calls CreateInstance once on a factory it obtained and then releases the factory.
// A non-null outer asks for aggregation.
struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** out) = 0;
  virtual HRESULT LockServer(std::int32_t lock) = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The base interface identifiers that callers pass to getClassObject and QueryInterface, compared
// with operator==.
inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// clsidFromProgId writes GUID_NULL before it can fail.
inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Exports of an in-process server, as the runtime looks them up.
using DllGetClassObjectFn = HRESULT (*)(const GUID* clsid, const GUID* iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
