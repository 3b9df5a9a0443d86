#pragma once
// The test PKI: everything a test needs to make keys, certificates, revocation lists, PKCS #12
// files, CMS signed messages and RFC 3161 timestamp tokens with OpenSSL at test time, plus a
// ready-made ICP-Brasil-like hierarchy and a private temporary folder. Include this one header.
//
//   using namespace qz::testpki;
//   const IcpHierarchy& h = IcpHierarchy::shared();
//   Crl crl = h.crlBuilder().revoke(h.ecpf, utc(2009, 5, 4, 13, 34, 43), reason::KeyCompromise).build();
//   Bytes p7s = cmsSign(bytesOf("documento"), h.ecpf);
//   TempDir dir;
//   auto path = dir.write("documento.txt.p7s", p7s);
#include "tests/support/Asn1Values.h"
#include "tests/support/Attribute.h"
#include "tests/support/Cert.h"
#include "tests/support/CertificateBuilder.h"
#include "tests/support/Cms.h"
#include "tests/support/Crl.h"
#include "tests/support/CrlBuilder.h"
#include "tests/support/Der.h"
#include "tests/support/DerTree.h"
#include "tests/support/Extensions.h"
#include "tests/support/GeneralName.h"
#include "tests/support/IcpHierarchy.h"
#include "tests/support/Key.h"
#include "tests/support/Name.h"
#include "tests/support/Pkcs12.h"
#include "tests/support/PkiCommon.h"
#include "tests/support/TempDir.h"
#include "tests/support/TimestampBuilder.h"
