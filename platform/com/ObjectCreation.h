#pragma once
// Object creation by class identifier or ProgID, the way every client reaches the component: the
// class's InprocServer32 library is looked up in the registry, loaded once, and asked for its class
// object through DllGetClassObject.
#include <string>
#include <string_view>

#include "platform/com/ComTypes.h"

namespace qz::com {

// HKCR\<progId>\CLSID. CO_E_CLASSSTRING when the ProgID is not registered.
HRESULT clsidFromProgId(std::u16string_view progId, GUID* clsid);

// The class object of a registered class. REGDB_E_CLASSNOTREG when the class has no
// InprocServer32 entry; HRESULT_MOD_NOT_FOUND when its library cannot be loaded; CO_E_ERRORINDLL when
// the library has no DllGetClassObject; otherwise the library's own answer.
HRESULT getClassObject(const GUID& clsid, const GUID& iid, void** out);

// A new instance of a registered class (through its class factory).
HRESULT createInstance(const GUID& clsid, IUnknown* outer, const GUID& iid, void** out);

// The same, from a library named directly (a UTF-8 path), without the registry.
HRESULT getClassObjectFromLibrary(const std::string& library, const GUID& clsid, const GUID& iid, void** out);
HRESULT createInstanceFromLibrary(const std::string& library, const GUID& clsid, IUnknown* outer, const GUID& iid,
                                  void** out);

// Asks every library loaded here whether it can be unloaded and unloads those that answer S_OK.
// Returns how many were unloaded.
int freeUnusedLibraries();

}  // namespace qz::com
