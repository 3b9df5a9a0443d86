#pragma once
// The pcsc-lite client library, loaded by name the first time it is needed. A machine without it
// has no smart-card service: every entry point is then null and callers answer as without readers.
#include <winscard.h>

namespace qz::scard {

struct PcscLibrary {
  decltype(&::SCardEstablishContext) establishContext = nullptr;
  decltype(&::SCardReleaseContext) releaseContext = nullptr;
  decltype(&::SCardListReaders) listReaders = nullptr;
  decltype(&::SCardConnect) connect = nullptr;
  decltype(&::SCardDisconnect) disconnect = nullptr;

  // True when every entry point was found.
  bool usable() const {
    return establishContext != nullptr && releaseContext != nullptr && listReaders != nullptr && connect != nullptr &&
           disconnect != nullptr;
  }
};

// The process-wide library, loaded once; its entry points are all null when it could not be loaded.
const PcscLibrary& pcscLibrary();

}  // namespace qz::scard
