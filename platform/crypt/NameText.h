#pragma once
// An X.500 name as text, in the two forms the component splits into components:
//   NameForm::ShortKeys   KEY=value with short keys (CN, OU, O, L, S, C, E, and others below);
//   NameForm::DottedOids  the same layout with every key the attribute type's dotted identifier.
// Relative distinguished names come in their encoded order joined by ", "; the members of one
// multi-valued RDN are joined by " + ". A value holding , + = " < > # ; CR or LF, beginning or ending
// with a blank, or empty, is written in double quotes with inner quotes doubled. Values are
// Windows-1252 texts (a character without a Windows-1252 form becomes '?'). A value that is not a
// character string, or that holds a NUL character, is written '#' + the hex of its DER encoding.
#include <optional>
#include <string>

#include "platform/crypt/OpenSslHandles.h"

namespace qz::crypt {

enum class NameForm { ShortKeys, DottedOids };

// The text of `name`; the empty text for a name without attributes. No value for a null name or
// when an attribute cannot be rendered.
std::optional<std::string> nameToText(const X509_NAME* name, NameForm form);

// Decodes the DER bytes of a Name; null when they are not exactly one Name.
X509NamePtr decodeName(const std::uint8_t* der, std::size_t length);

}  // namespace qz::crypt
