#pragma once
// The class object of one automation class: builds instances through the row's creator and keeps
// the module locked while a client holds it or has locked the server.
#include <atomic>

#include "platform/com/ComTypes.h"

namespace qz::frame {

using Creator = HRESULT (*)(IUnknown* outer, const GUID& iid, void** out);

class ClassFactory final : public IClassFactory {
 public:
  // Starts with the one reference that the class table holds.
  static ClassFactory* create(Creator creator);

  HRESULT QueryInterface(const GUID& iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** out) override;
  HRESULT LockServer(std::int32_t lock) override;

 private:
  explicit ClassFactory(Creator creator) : creator_(creator) {}
  ~ClassFactory() = default;
  Creator creator_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace qz::frame
