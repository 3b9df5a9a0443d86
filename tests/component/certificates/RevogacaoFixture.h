#pragma once
// Shared set-up of the revocation tests: the test hierarchy installed in the user's stores (the
// intermediate in "CA", the root in "Root") and small helpers around the user's list store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "component/crl/ZovX509CRL.h"
#include "platform/store/CertStore.h"
#include "tests/support/TestPki.h"

namespace qz::test {

class RevogacaoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    // Every case starts from empty stores, also when the whole program runs in one process
    // (QUORZEL_HOME is the program's private folder, set by the test main).
    std::error_code ec;
    std::filesystem::remove_all(store::CertStore::storesFolder(store::StoreLocation::CurrentUser), ec);
  }

  static const testpki::IcpHierarchy& h() { return testpki::IcpHierarchy::shared(); }

  static void instalarHierarquia() {
    using store::AddDisposition;
    ASSERT_NE(repositorio("ca").addCertificate(h().intermediate.get(), AddDisposition::Always),
              store::AddResult::Failed);
    ASSERT_NE(repositorio("root").addCertificate(h().root.get(), AddDisposition::Always), store::AddResult::Failed);
  }

  static store::CertStore repositorio(const char* nome) {
    auto r = store::CertStore::open(store::StoreLocation::CurrentUser, nome);
    if (!r) throw std::runtime_error("store does not open");
    return *r;
  }

  static std::size_t listasInstaladas() { return repositorio("ca").crls().size(); }

  // The DER of the only list installed, or nothing.
  static testpki::Bytes listaInstalada() {
    const auto lists = repositorio("ca").crls();
    if (lists.size() != 1) return {};
    return testpki::Bytes(lists[0].der.begin(), lists[0].der.end());
  }

  static void instalarLista(const testpki::Crl& lista) {
    ASSERT_EQ(repositorio("ca").addCrl(lista.get()), store::AddResult::Added);
  }

  static ZovX509CRL registro(const testpki::Crl& lista) {
    const auto der = lista.der();
    return ZovX509CRL(der.data(), der.size());
  }
};

}  // namespace qz::test
