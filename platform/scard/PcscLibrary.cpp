#include "platform/scard/PcscLibrary.h"

#include <dlfcn.h>

namespace qz::scard {
namespace {

template <class F>
void bind(void* library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(::dlsym(library, name));
}

PcscLibrary load() {
  PcscLibrary entries;
  // Kept loaded for the life of the process: handles may be released by late destructors.
  void* library = ::dlopen("libpcsclite.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return entries;
  bind(library, "SCardEstablishContext", entries.establishContext);
  bind(library, "SCardReleaseContext", entries.releaseContext);
  bind(library, "SCardListReaders", entries.listReaders);
  bind(library, "SCardConnect", entries.connect);
  bind(library, "SCardDisconnect", entries.disconnect);
  if (!entries.usable()) {
    ::dlclose(library);
    return PcscLibrary{};
  }
  return entries;
}

}  // namespace

const PcscLibrary& pcscLibrary() {
  static const PcscLibrary library = load();
  return library;
}

}  // namespace qz::scard
