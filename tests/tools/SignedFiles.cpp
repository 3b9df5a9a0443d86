/*
 * Test helpers around the private quorzel home: they empty the user's and the machine's
 * certificate stores, lay down the shared test hierarchy's root and intermediate as plain files in
 * the user's "root" and "ca" stores, and build signed messages with fixed described attributes and
 * the revocation lists of both authorities. installTestHierarchy empties the stores before
 * writing, so a test may call it again between cases to start from the same state.
 */
#include "SignedFiles.h"

#include <cstdlib>
#include <stdexcept>

namespace qz::test {

using namespace qz::testpki;

std::filesystem::path quorzelHome() {
  const char* home = std::getenv("QUORZEL_HOME");
  // Throws rather than falling back to a default, so a test run without its private home fails
  // instead of touching another folder.
  if (home == nullptr || *home == '\0') throw std::runtime_error("QUORZEL_HOME is not set");
  return home;
}

// Both the user's and the machine's stores: another test may have left certificates in either.
void removeStores() {
  std::filesystem::remove_all(quorzelHome() / "stores");
  // The machine home is optional: when the variable is unset or empty, only the user's stores are
  // removed.
  if (const char* machine = std::getenv("QUORZEL_MACHINE_HOME"); machine != nullptr && *machine != '\0') {
    std::filesystem::remove_all(std::filesystem::path(machine) / "stores");
  }
}

void installTestHierarchy(const IcpHierarchy& h) {
  removeStores();
  // Each certificate becomes a DER file named "<thumbprint>.cer" in its store folder: the root
  // goes into "root" and the intermediate into "ca".
  for (const auto& [store, cert] : {std::pair<const char*, const Cert*>{"root", &h.root}, {"ca", &h.intermediate}}) {
    const auto folder = quorzelHome() / "stores" / store;
    std::filesystem::create_directories(folder);
    writeFile(folder / (cert->thumbprint() + ".cer"), cert->der());
  }
}

CmsSigner describedSigner(const Cert& cert, const std::string& documentName, const std::string& description) {
  CmsSigner signer{.cert = cert};
  // The automatic signing time is turned off and a fixed one is added below, so reports always
  // show 04/05/2009 13:34:43 UTC.
  signer.signingTime = false;
  signer.extraSigned = {attr::signingTime(utc(2009, 5, 4, 13, 34, 43)), attr::documentName(documentName),
                        attr::description(description)};
  return signer;
}

Bytes signedWithLists(const Bytes& content, std::vector<CmsSigner> signers, bool detached) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  CmsOptions options;
  options.detached = detached;
  options.signers = std::move(signers);
  // Two lists, one from the intermediate and one from the root, so each certificate on the chain
  // has a current list in the message.
  options.crls = {h.crlBuilder().build(), h.rootCrlBuilder().build()};
  return cmsSign(content, options);
}

}  // namespace qz::test
