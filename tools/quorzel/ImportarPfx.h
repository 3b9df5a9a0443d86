#pragma once
// Installing a PKCS #12 file (.pfx / .p12): the certificate and its private key into the store "my"
// (the key file with mode 0600), the chain certificates the file carries into "ca", or into "root"
// when self-signed. Works on the store layer directly: the component has no method for it.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/CertStore.h"

namespace qz::cli {

struct ImportarPfxResultado {
  std::string erro;                       // empty on success: why nothing (or not all) was installed
  std::string thumbprint;                 // of the certificate with the key
  std::vector<std::string> autoridades;   // "ca THUMBPRINT" / "root THUMBPRINT", in the file's order
};

// Largest PKCS #12 file read.
inline constexpr std::uintmax_t kMaxPfx = std::uintmax_t{1} << 20;

ImportarPfxResultado importarPfx(const std::filesystem::path& arquivo, const std::string& senha,
                                 store::StoreLocation local);

}  // namespace qz::cli
