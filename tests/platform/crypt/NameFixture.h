#pragma once
// Builds X.500 names for tests with OpenSSL.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz::crypt::test {

struct NameEntry {
  std::string field;  // short name or dotted identifier, as X509_NAME_add_entry_by_txt takes it
  std::string value;  // bytes as the type below wants them
  bool sameRdnAsPrevious = false;
  int type = MBSTRING_UTF8;
};

inline X509NamePtr makeName(const std::vector<NameEntry>& entries) {
  X509NamePtr name(X509_NAME_new());
  for (const auto& e : entries) {
    const int ok = X509_NAME_add_entry_by_txt(name.get(), e.field.c_str(), e.type,
                                              reinterpret_cast<const unsigned char*>(e.value.data()),
                                              static_cast<int>(e.value.size()), -1, e.sameRdnAsPrevious ? -1 : 0);
    EXPECT_EQ(ok, 1) << e.field;
  }
  return name;
}

inline std::vector<std::uint8_t> derOf(const X509_NAME* name) {
  unsigned char* der = nullptr;
  const int length = i2d_X509_NAME(name, &der);
  OpenSslMemPtr<unsigned char> owned(der);
  if (length <= 0) return {};
  return std::vector<std::uint8_t>(der, der + length);
}

}  // namespace qz::crypt::test
