// The library's version block, kept in a section of its own so that a tool can read it from the
// file without loading the library (quorzel-regsvr --versao). One "key=value" per line after the
// marker line, ended by a NUL.
#include "component/frame/VersionBlock.h"

namespace qz::frame {

__attribute__((used, section(".qzversion"))) extern const char kVersionBlock[] =
    "QZVERSIONINFO\n"
    "FileVersion=2.0.18.0\n"
    "ProductVersion=2.0.18.0\n"
    "FileDescription=QuorzelCOM Module\n"
    "ProductName=QuorzelCOM Module\n"
    "InternalName=QuorzelCOM\n"
    "OriginalFilename=QuorzelCOM.DLL\n"
    "Comments=Assinatura e verificação digital de documentos eletrônicos.\n"
    "StringTable100=QuorzelCOM\n";

}  // namespace qz::frame
