/*
 * Every getter of FakeCertificado first passes its name to record, which appends the name to calls
 * and returns the configured failure or S_OK. On failure, the output keeps the value it was reset
 * to: a null BSTR, 0, or -2 for numberAt. On success, the value comes from the matching map. A
 * missing name or an out-of-range index gives an empty text, 0, or -2.
 */
#include "FakeCertificado.h"

#include "platform/com/Bstr.h"

namespace qz::test {

// Answers E_NOINTERFACE for every interface, IUnknown included, and leaves no entry in calls.
HRESULT FakeCertificado::QueryInterface(const GUID&, void** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT FakeCertificado::GetTypeInfoCount(std::uint32_t* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT FakeCertificado::record(const char* name) {
  calls.emplace_back(name);
  const auto failure = failures.find(name);
  return failure == failures.end() ? S_OK : failure->second;
}

// The date is stored before the call is recorded, so verificationDate is set even when
// setDataVerifica is made to fail.
HRESULT FakeCertificado::setDataVerifica(BSTR date, std::int32_t* out) {
  verificationDate = qz::com::bstrToUtf8(date);
  return number("setDataVerifica", out);
}

// Always gives a null ICRL; only the HRESULT can be configured.
HRESULT FakeCertificado::getLCR(ICRL** out) {
  *out = nullptr;
  return record("getLCR");
}

HRESULT FakeCertificado::text(const char* name, BSTR* out) {
  *out = nullptr;
  if (const HRESULT h = record(name); FAILED(h)) return h;
  const auto found = texts.find(name);
  *out = qz::com::allocBstrFromUtf8(found == texts.end() ? std::string() : found->second);
  return S_OK;
}

HRESULT FakeCertificado::number(const char* name, std::int32_t* out) {
  *out = 0;
  if (const HRESULT h = record(name); FAILED(h)) return h;
  const auto found = numbers.find(name);
  *out = found == numbers.end() ? 0 : found->second;
  return S_OK;
}

HRESULT FakeCertificado::textAt(const char* name, std::int32_t at, BSTR* out) {
  *out = nullptr;
  if (const HRESULT h = record(name); FAILED(h)) return h;
  const auto found = textLists.find(name);
  std::string value;
  // The negative check comes before the cast, because casting -1 to size_t would give a huge
  // index.
  if (found != textLists.end() && at >= 0 && static_cast<std::size_t>(at) < found->second.size()) {
    value = found->second[static_cast<std::size_t>(at)];
  }
  *out = qz::com::allocBstrFromUtf8(value);
  return S_OK;
}

HRESULT FakeCertificado::numberAt(const char* name, std::int32_t at, std::int32_t* out) {
  *out = -2;
  if (const HRESULT h = record(name); FAILED(h)) return h;
  const auto found = numberLists.find(name);
  if (found != numberLists.end() && at >= 0 && static_cast<std::size_t>(at) < found->second.size()) {
    *out = found->second[static_cast<std::size_t>(at)];
  }
  return S_OK;
}

}  // namespace qz::test
