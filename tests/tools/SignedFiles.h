#pragma once
// Signed files for the tests of quorzel verificar and extrair: the test hierarchy's root trusted in
// the user's "root" store and its intermediate in "ca" (under this test program's private
// QUORZEL_HOME), and messages that carry the current lists of both authorities.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestPki.h"

namespace qz::test {

std::filesystem::path quorzelHome();

// Empties the stores (removeStores), then trusts the hierarchy's root and installs its intermediate
// in the user's stores.
void installTestHierarchy(const qz::testpki::IcpHierarchy& h);
// Empties $QUORZEL_HOME/stores and $QUORZEL_MACHINE_HOME/stores.
void removeStores();

// A signer with the document name, description and signing time attributes.
qz::testpki::CmsSigner describedSigner(const qz::testpki::Cert& cert, const std::string& documentName,
                                       const std::string& description);

// The message over `content` by `signers`, carrying the current lists of the intermediate and the root.
qz::testpki::Bytes signedWithLists(const qz::testpki::Bytes& content, std::vector<qz::testpki::CmsSigner> signers,
                                   bool detached = false);

}  // namespace qz::test
