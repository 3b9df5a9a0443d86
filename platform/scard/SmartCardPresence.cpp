#include "platform/scard/SmartCardPresence.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scard/PcscHandles.h"

namespace qz::scard {
namespace {

// Upper bound for the reader list: the service never reports anything near it.
constexpr DWORD kMaxReaderListSize = 1u << 20;

// The reader names of a "multi-string": texts one after another, each ended by a zero, the list
// ended by an empty text. Stops at the buffer's end whatever the service wrote.
std::vector<std::string_view> readerNames(const std::vector<char>& list) {
  std::vector<std::string_view> names;
  std::size_t at = 0;
  while (at < list.size() && list[at] != '\0') {
    std::size_t end = at;
    while (end < list.size() && list[end] != '\0') ++end;
    if (end == list.size()) break;  // not terminated: ignore the fragment
    names.emplace_back(list.data() + at, end - at);
    at = end + 1;
  }
  return names;
}

bool anyCardPresent() {
  const PcscLibrary& pcsc = pcscLibrary();
  if (!pcsc.usable()) return false;

  SCARDCONTEXT raw = 0;
  if (pcsc.establishContext(SCARD_SCOPE_USER, nullptr, nullptr, &raw) != SCARD_S_SUCCESS) return false;
  const ScardContext context(raw);

  DWORD size = 0;
  if (pcsc.listReaders(context.get(), nullptr, nullptr, &size) != SCARD_S_SUCCESS) return false;
  if (size == 0 || size > kMaxReaderListSize) return false;
  std::vector<char> list(size + 1, '\0');  // one spare zero: the list always ends inside the buffer
  if (pcsc.listReaders(context.get(), nullptr, list.data(), &size) != SCARD_S_SUCCESS) return false;
  if (size < list.size()) list.resize(size + 1, '\0');

  for (const std::string_view reader : readerNames(list)) {
    const std::string name(reader);
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    if (pcsc.connect(context.get(), name.c_str(), SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card,
                     &protocol) == SCARD_S_SUCCESS) {
      const ScardCard connected(card);
      return true;
    }
  }
  return false;
}

}  // namespace

bool smartCardPresent() noexcept {
  try {
    return anyCardPresent();
  } catch (...) {
    return false;  // memory exhausted while listing: as if the service were unavailable
  }
}

}  // namespace qz::scard
