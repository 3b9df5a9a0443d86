#pragma once
// The components of a certificate's issuer name, split from its text form with dotted
// identifiers (2.5.4.3=..., 2.5.4.11=...).
#include <cstddef>
#include <cstdint>

#include "component/certificates/ZovX509Nome.h"

namespace qz {

class ZovX509Emissor : public ZovX509Nome {
 public:
  // From the DER bytes of a Name. Bytes that are not exactly one Name, or a name that cannot be
  // rendered, leave the summary and every list empty; only running out of memory throws.
  ZovX509Emissor(const std::uint8_t* der, std::size_t length);
  // From a decoded name; a null name leaves everything empty.
  explicit ZovX509Emissor(const X509_NAME* name);
};

}  // namespace qz
