#pragma once
// The six classes the library serves, in the order that registration, unregistration and
// class-object lookup walk them.
#include <span>

#include "component/frame/ClassFactory.h"
#include "platform/com/ComTypes.h"

namespace qz::frame {

struct ClassRow {
  const char* coclass;         // "Certificado"
  const char* implementation;  // "CCertificado"
  const char* interfaceName;   // "ICertificado"
  GUID clsid;
  GUID iid;
  const char* progId;                    // "QuorzelCOM.Certificado.1"
  const char* versionIndependentProgId;  // "QuorzelCOM.Certificado"
  const char* description;               // "Certificado Class"
  int registrationScript;                // resource number of the class's registration script
  Creator creator;                       // null while the class is not served
};

std::span<const ClassRow> classTable();

// Looks the class up; creates its class object once (under the module's lock) and asks it for `iid`.
// CLASS_E_CLASSNOTAVAILABLE for a class not in the table or not served.
HRESULT getClassObject(const GUID& clsid, const GUID& iid, void** out);

// Releases the cached class objects (when the library is unloaded).
void terminateClassTable();

}  // namespace qz::frame
