#pragma once
// Finding a certificate by its SHA-1 thumbprint in the system stores, in the order the component
// has always searched them: the user's "MY", the machine's "MY", the user's "AddressBook", "CA" and "Root".
#include <string>

#include "platform/crypt/OpenSslHandles.h"
#include "platform/store/Thumbprint.h"

namespace qz {

// The thumbprint text of a lookup: exactly 40 characters in the hex text form (blanks complete a
// half byte and are otherwise skipped). No value for any other text.
std::optional<store::Thumbprint> thumbprintDoTexto(const std::string& valor);

// A store-independent copy of the first certificate with that thumbprint; null when no store has it.
crypt::X509Ptr buscarPorThumbprint(const store::Thumbprint& thumbprint);

}  // namespace qz
