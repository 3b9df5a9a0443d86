/*
 * Holds the fixed table of served classes and hands out their class objects. Each row's factory is
 * created on first request, cached under a mutex, then asked for the caller's interface outside
 * the lock. The cache holds one reference per factory, which release drops at unload or at static
 * destruction.
 */
#include "component/frame/ClassTable.h"

#include <array>
#include <mutex>

#include "component/certificates/CCertificado.h"
#include "component/certificates/CRepositorio.h"
#include "component/crl/CCRL.h"
#include "component/signing/CAssinador.h"
#include "component/frame/ClassIds.h"
#include "component/verification/CVerificador.h"
#include "component/timestamps/CCarimbo.h"

namespace qz::frame {
namespace {

using namespace qz::ids;

// Lookup walks these rows in order. Each row pairs the class and interface identifiers with the
// creator that builds instances.
const std::array<ClassRow, 6> kRows = {{
    {"Certificado", "CCertificado", "ICertificado", CLSID_Certificado, IID_ICertificado, "QuorzelCOM.Certificado.1",
     "QuorzelCOM.Certificado", "Certificado Class", 102, &qz::CCertificado::create},
    {"Repositorio", "CRepositorio", "IRepositorio", CLSID_Repositorio, IID_IRepositorio, "QuorzelCOM.Repositorio.1",
     "QuorzelCOM.Repositorio", "Repositorio Class", 103, &qz::CRepositorio::create},
    {"Assinador", "CAssinador", "IAssinador", CLSID_Assinador, IID_IAssinador, "QuorzelCOM.Assinador.1",
     "QuorzelCOM.Assinador", "Assinador Class", 104, &qz::CAssinador::create},
    {"Verificador", "CVerificador", "IVerificador", CLSID_Verificador, IID_IVerificador, "QuorzelCOM.Verificador.1",
     "QuorzelCOM.Verificador", "Verificador Class", 105, &qz::CVerificador::create},
    {"Carimbo", "CCarimbo", "ICarimbo", CLSID_Carimbo, IID_ICarimbo, "QuorzelCOM.Carimbo.1", "QuorzelCOM.Carimbo",
     "Carimbo Class", 107, &qz::CCarimbo::create},
    {"CRL", "CCRL", "ICRL", CLSID_CRL, IID_ICRL, "QuorzelCOM.CRL.1", "QuorzelCOM.CRL", "CRL Class", 110,
     &qz::CCRL::create},
}};

// The cached class objects, one per row, with the module's critical section.
struct CachedObjects {
  std::mutex mutex;
  std::array<ClassFactory*, kRows.size()> factories{};
  ~CachedObjects() { release(); }
  void release() {
    std::lock_guard lock(mutex);
    for (auto*& f : factories) {
      // The slot is cleared before Release, so a second call to release finds nothing to drop.
      if (f != nullptr) std::exchange(f, nullptr)->Release();
    }
  }
};

CachedObjects& cached() {
  // Built on first use, so a factory is never created before the first request.
  static CachedObjects c;
  return c;
}

}  // namespace

std::span<const ClassRow> classTable() { return kRows; }

HRESULT getClassObject(const GUID& clsid, const GUID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (!(kRows[i].clsid == clsid)) continue;
    // A row without a creator is listed but not served.
    if (kRows[i].creator == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    auto& c = cached();
    ClassFactory* factory = nullptr;
    {
      std::lock_guard lock(c.mutex);
      if (c.factories[i] == nullptr) {
        c.factories[i] = ClassFactory::create(kRows[i].creator);
        if (c.factories[i] == nullptr) return E_OUTOFMEMORY;
      }
      factory = c.factories[i];
      factory->AddRef();  // keeps it alive while it is asked for the interface
    }
    // Counting, for a factory already cached: the cache holds 1, the temporary AddRef makes 2 and
    // locks the module, and a successful query makes 3. The Release then leaves 2, so the module
    // stays locked while the client holds the factory. If the query fails, the count falls back to
    // 1 and the module is unlocked.
    const HRESULT h = factory->QueryInterface(iid, out);
    factory->Release();
    return h;
  }
  // A class identifier that matches no row.
  return CLASS_E_CLASSNOTAVAILABLE;
}

void terminateClassTable() { cached().release(); }

}  // namespace qz::frame
