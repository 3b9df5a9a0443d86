// The Repositorio automation class over the test's private stores: listing in a stable order,
// indexes, locations, store names that do not open, the three forms of addition and their codes,
// the import file, the hand-out of certificates as objects and as base64.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "component/certificates/CRepositorio.h"
#include "component/frame/Base64.h"
#include "component/frame/HexText.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/store/CertStore.h"
#include "tests/support/TestPki.h"

namespace {

using namespace qz::testpki;
using qz::com::Bstr;
using qz::com::ComPtr;
using qz::store::AddDisposition;
using qz::store::CertStore;
using qz::store::StoreLocation;

ComPtr<IRepositorio> novoRepositorio() {
  ComPtr<IRepositorio> r;
  EXPECT_EQ(qz::CRepositorio::create(nullptr, IRepositorio::iid, r.outVoid()), S_OK);
  return r;
}

void inicialize(IRepositorio& r, std::string_view nome, std::int32_t local) {
  const Bstr n = Bstr::fromUtf8(nome);
  ASSERT_EQ(r.inicialize(n.get(), local), S_OK);
}

std::int32_t count(IRepositorio& r) {
  std::int32_t n = -99;
  EXPECT_EQ(r.getCountCertificados(&n), S_OK);
  return n;
}

std::int32_t adicionar(IRepositorio& r, std::string_view texto, std::int32_t flag) {
  const Bstr t = Bstr::fromUtf8(texto);
  std::int32_t status = -99;
  EXPECT_EQ(r.adicionar(t.get(), flag, &status), S_OK);
  return status;
}

std::int32_t importar(IRepositorio& r, const std::filesystem::path& arquivo) {
  const Bstr t = Bstr::fromUtf8(arquivo.string());
  std::int32_t status = -99;
  EXPECT_EQ(r.adicionarDoArquivo(t.get(), &status), S_OK);
  return status;
}

std::string base64At(IRepositorio& r, std::int32_t i) {
  Bstr text;
  EXPECT_EQ(r.getCertificadoBase64(i, text.out()), S_OK);
  return text.utf8();
}

std::string idOf(ICertificado* c) {
  Bstr id;
  EXPECT_EQ(c->getIdCertificado(id.out()), S_OK);
  return id.utf8();
}

// Three personal certificates of their own keys, issued by the test hierarchy's intermediate.
std::vector<Cert> tresPessoais() {
  const IcpHierarchy& h = IcpHierarchy::shared();
  std::vector<Cert> certs;
  for (int i = 0; i < 3; ++i) {
    certs.push_back(h.endEntityBuilder(Name{{"CN", "Titular " + std::to_string(i)}}, Key::pooled(KeyKind::Rsa2048, i)).build());
  }
  return certs;
}

std::vector<std::string> storeThumbprints(StoreLocation location, std::string_view name) {
  std::vector<std::string> out;
  const auto store = CertStore::open(location, name);
  if (!store) return out;
  for (const auto& c : store->certificates()) out.push_back(qz::store::thumbprintHex(c.thumbprint));
  return out;
}

TEST(Repositorio, ListsThreePersonalCertificatesInThumbprintOrder) {
  auto certs = tresPessoais();
  auto my = CertStore::open(StoreLocation::CurrentUser, "MY");
  ASSERT_TRUE(my);
  for (const auto& c : certs) ASSERT_EQ(my->addCertificate(c.der(), AddDisposition::New), qz::store::AddResult::Added);
  std::vector<std::string> expected;
  for (const auto& c : certs) expected.push_back(c.thumbprint());
  std::sort(expected.begin(), expected.end());

  auto r = novoRepositorio();
  EXPECT_EQ(count(*r.get()), 0) << "before inicialize";
  inicialize(*r.get(), "MY", 0);
  ASSERT_EQ(count(*r.get()), 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    ComPtr<ICertificado> c;
    ASSERT_EQ(r->getCertificado(i, c.out()), S_OK);
    ASSERT_TRUE(c) << i;
    EXPECT_EQ(idOf(c.get()), expected[static_cast<std::size_t>(i)]);
    // The base64 form is the stored DER, in lines of 76 characters.
    const std::string b64 = base64At(*r.get(), i);
    const auto der = qz::base64Decode(b64);
    EXPECT_EQ(qz::hexText(der), qz::hexText(Cert::fromDer(Bytes(der.begin(), der.end())).der()));
    EXPECT_EQ(Cert::fromDer(Bytes(der.begin(), der.end())).thumbprint(), expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(b64.find("\r\n"), 76u);
  }
  // A second object lists the same order.
  auto again = novoRepositorio();
  inicialize(*again.get(), "my", 0);
  ComPtr<ICertificado> first;
  ASSERT_EQ(again->getCertificado(0, first.out()), S_OK);
  EXPECT_EQ(idOf(first.get()), expected[0]);
}

TEST(Repositorio, IndexesOutsideTheListGiveNothing) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  CertStore::open(StoreLocation::CurrentUser, "ca")->addCertificate(h.intermediate.der(), AddDisposition::New);
  auto r = novoRepositorio();
  inicialize(*r.get(), "CA", 0);
  ASSERT_EQ(count(*r.get()), 1);
  for (const std::int32_t i : {1, -1, 2147483647, -2147483647 - 1}) {
    ComPtr<ICertificado> c;
    EXPECT_EQ(r->getCertificado(i, c.out()), S_OK);
    EXPECT_FALSE(c) << i;
    EXPECT_EQ(base64At(*r.get(), i), "") << i;
  }
  EXPECT_EQ(r->getCertificado(0, nullptr), E_POINTER);
}

TEST(Repositorio, WithoutAStoreEveryIntegerAnswerIsNoRecord) {
  const Cert& root = IcpHierarchy::shared().root;
  struct Case {
    const char* nome;
    std::int32_t local;
  };
  // Location 2, an empty name, and a fresh object never initialised.
  for (const Case& c : {Case{"MY", 2}, Case{"", 0}, Case{"MY", -1}}) {
    auto r = novoRepositorio();
    inicialize(*r.get(), c.nome, c.local);
    EXPECT_EQ(count(*r.get()), 0);
    EXPECT_EQ(adicionar(*r.get(), root.base64(), 2), -30031) << c.nome << ' ' << c.local;
    std::int32_t card = -99;
    EXPECT_EQ(r->existeCartaoLeitora(&card), S_OK);
    EXPECT_EQ(card, -30031);
    TempDir dir;
    EXPECT_EQ(importar(*r.get(), dir.write("vazio.txt", std::string_view())), -30031);
    EXPECT_EQ(base64At(*r.get(), 0), "");
  }
  EXPECT_TRUE(storeThumbprints(StoreLocation::CurrentUser, "my").empty());
}

TEST(Repositorio, FinalizeAndReinitialiseRebuildTheList) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  auto r = novoRepositorio();
  inicialize(*r.get(), "Root", 0);
  EXPECT_EQ(count(*r.get()), 0);
  EXPECT_EQ(adicionar(*r.get(), h.root.base64(), 2), 1);
  EXPECT_EQ(count(*r.get()), 0) << "the list is a snapshot of inicialize";
  inicialize(*r.get(), "Root", 0);
  EXPECT_EQ(count(*r.get()), 1);
  ASSERT_EQ(r->finalize(), S_OK);
  EXPECT_EQ(count(*r.get()), 0);
  EXPECT_EQ(adicionar(*r.get(), h.root.base64(), 2), -30031);
}

TEST(Repositorio, StoreThatDoesNotExistGives201) {
  const Cert& root = IcpHierarchy::shared().root;
  for (const char* nome : {"NaoExiste", "../my", "a/b"}) {
    auto r = novoRepositorio();
    inicialize(*r.get(), nome, 0);
    EXPECT_EQ(count(*r.get()), 0);
    EXPECT_EQ(adicionar(*r.get(), root.base64(), 2), -201) << nome;
    EXPECT_EQ(base64At(*r.get(), 0), "");
  }
}

TEST(Repositorio, MachineLocationOpensTheMachineStores) {
  const Cert& root = IcpHierarchy::shared().root;
  auto r = novoRepositorio();
  inicialize(*r.get(), "CA", 1);
  EXPECT_EQ(adicionar(*r.get(), root.base64(), 2), 1);
  EXPECT_EQ(storeThumbprints(StoreLocation::LocalMachine, "ca"), std::vector<std::string>{root.thumbprint()});
  EXPECT_TRUE(storeThumbprints(StoreLocation::CurrentUser, "ca").empty());
  inicialize(*r.get(), "CA", 1);
  EXPECT_EQ(count(*r.get()), 1);
  // A certificate only in the machine's CA store is in none of the stores Certificado searches: an
  // object without a certificate, while the base64 form comes from the repository's own store.
  ComPtr<ICertificado> c;
  ASSERT_EQ(r->getCertificado(0, c.out()), S_OK);
  ASSERT_TRUE(c);
  EXPECT_EQ(idOf(c.get()), "");
  EXPECT_EQ(qz::hexText(qz::base64Decode(base64At(*r.get(), 0))), qz::hexText(root.der()));
}

TEST(Repositorio, AdditionCodes) {
  const Cert& cert = IcpHierarchy::shared().ecpf;
  TempDir dir;
  const auto derFile = dir.write("ecpf.cer", cert.der());
  const std::string hex = qz::hexText(cert.der());
  std::string hexBad = hex;
  hexBad[10] = 'G';
  struct Case {
    std::string texto;
    std::int32_t flag;
    std::int32_t expected;
    const char* what;
  };
  const std::vector<Case> cases = {
      {derFile.string(), 0, 1, "DER file"},
      {derFile.string(), 0, 1, "the same DER file again (add always)"},
      {(dir.path() / "nao-existe.cer").string(), 0, -401, "missing file"},
      {dir.path().string(), 0, -401, "a folder"},
      {"", 0, -401, "empty path"},
      {dir.write("lixo.cer", std::string_view("nada disso é certificado")).string(), 0, -1001, "garbage file"},
      {hex, 1, 1, "hex text"},
      {hexBad, 1, -801, "hex with a G"},
      {"30 8Z", 1, -801, "hex with a Z"},
      {"", 1, -1001, "empty hex"},
      {cert.base64(64, "\r\n"), 2, 1, "base64 with line breaks"},
      {"", 2, -804, "empty base64"},
      {"====", 2, -804, "base64 of padding only"},
      {"*!*", 2, -804, "base64 of nothing but invalid characters"},
      {"AAAA", 2, -1001, "base64 of three zero bytes"},
      {cert.base64(), 3, -1001, "flag 3"},
      {cert.base64(), -1, -1001, "flag -1"},
  };
  auto r = novoRepositorio();
  inicialize(*r.get(), "AddressBook", 0);
  for (const Case& c : cases) EXPECT_EQ(adicionar(*r.get(), c.texto, c.flag), c.expected) << c.what;
  EXPECT_EQ(storeThumbprints(StoreLocation::CurrentUser, "addressbook"), std::vector<std::string>{cert.thumbprint()});
  std::int32_t status = -99;
  EXPECT_EQ(r->adicionar(nullptr, 0, &status), S_OK);
  EXPECT_EQ(status, -401) << "a null text is the empty path";
  EXPECT_EQ(r->adicionar(nullptr, 0, nullptr), E_POINTER);
}

TEST(Repositorio, AdditionTakesAWindows1252Path) {
  const Cert& cert = IcpHierarchy::shared().root;
  TempDir dir;
  // The name reaches the component as UTF-16, is Windows-1252 inside it and UTF-8 on the disk.
  const auto file = dir.write("certificação.cer", cert.der());
  auto r = novoRepositorio();
  inicialize(*r.get(), "root", 0);
  EXPECT_EQ(adicionar(*r.get(), file.string(), 0), 1);
}

// Records of the import file.
std::string registro(std::string_view tipo, std::string_view rotulo, const Cert& c) {
  std::string hex = qz::hexText(c.der());
  // Line breaks inside the field are dropped.
  for (std::size_t at = 64; at < hex.size(); at += 66) hex.insert(at, "\r\n");
  return "<\r\n<" + std::string(tipo) + "><" + std::string(rotulo) + "><" + hex + ">\r\n>\r\n";
}

TEST(Repositorio, ImportFileFillsRootCaAndAddressBookWhateverTheOpenStore) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  TempDir dir;
  const auto file = dir.write("cadeia.txt", "Certificados da cadeia\r\n" + registro("root", "Raiz", h.root) +
                                                 registro("ca", "Intermediária", h.intermediate) +
                                                 registro("normal", "Titular", h.ecpf) + "fim\r\n");
  auto r = novoRepositorio();
  inicialize(*r.get(), "MY", 0);
  EXPECT_EQ(importar(*r.get(), file), 1);
  EXPECT_EQ(storeThumbprints(StoreLocation::CurrentUser, "root"), std::vector<std::string>{h.root.thumbprint()});
  EXPECT_EQ(storeThumbprints(StoreLocation::CurrentUser, "ca"), std::vector<std::string>{h.intermediate.thumbprint()});
  EXPECT_EQ(storeThumbprints(StoreLocation::CurrentUser, "addressbook"), std::vector<std::string>{h.ecpf.thumbprint()});
  EXPECT_TRUE(storeThumbprints(StoreLocation::CurrentUser, "my").empty());
  // Importing again adds again (add always) and still succeeds.
  EXPECT_EQ(importar(*r.get(), file), 1);
}

TEST(Repositorio, ImportFileCodes) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  TempDir dir;
  struct Case {
    std::string texto;
    std::int32_t expected;
    std::vector<std::string> rootAfter;
    const char* what;
  };
  std::string semFechamento = registro("root", "Raiz", h.root) + "<\n<ca><AC><" + qz::hexText(h.intermediate.der()) + ">\n";
  std::string hexRuim = registro("root", "Raiz", h.root) + "<<ca><AC><30XY>>";
  const std::vector<Case> cases = {
      {"", 1, {}, "empty file"},
      {"nenhum registro aqui", 1, {}, "text without records"},
      {registro("Root", "Raiz", h.root), -1101, {}, "capital R"},
      {registro("root", "Raiz", h.root) + registro("intermediaria", "AC", h.intermediate), -1101, {h.root.thumbprint()},
       "unknown type after a good record"},
      {semFechamento, -402, {h.root.thumbprint()}, "last record without its closing >"},
      {registro("root", "Raiz", h.root) + "<<ca><AC><3082", -402, {h.root.thumbprint()}, "file ends inside a field"},
      {hexRuim, -801, {h.root.thumbprint()}, "hex with letters outside A-F"},
      {"<<ca><AC><>>", -1001, {}, "empty certificate field"},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    std::filesystem::remove_all(CertStore::storesFolder(StoreLocation::CurrentUser), ec);
    auto r = novoRepositorio();
    inicialize(*r.get(), "CA", 0);
    EXPECT_EQ(importar(*r.get(), dir.write("importacao.txt", c.texto)), c.expected) << c.what;
    EXPECT_EQ(storeThumbprints(StoreLocation::CurrentUser, "root"), c.rootAfter) << c.what;
  }
  auto r = novoRepositorio();
  inicialize(*r.get(), "CA", 0);
  EXPECT_EQ(importar(*r.get(), dir.path() / "nao-existe.txt"), -401);
  EXPECT_EQ(importar(*r.get(), dir.path()), -401);
}

TEST(Repositorio, LateBindingByName) {
  auto r = novoRepositorio();
  const std::vector<std::pair<const char16_t*, DISPID>> names = {
      {u"finalize", 1}, {u"inicialize", 2}, {u"adicionar", 3}, {u"adicionarDoArquivo", 4},
      {u"getCertificado", 5}, {u"getCountCertificados", 6}, {u"getCertificadoBase64", 7}, {u"existeCartaoLeitora", 8}};
  for (const auto& [name, dispid] : names) {
    OLECHAR* n = const_cast<OLECHAR*>(name);
    DISPID got = 0;
    EXPECT_EQ(r->GetIDsOfNames(IID_IUnknown, &n, 1, 0, &got), S_OK);
    EXPECT_EQ(got, dispid);
  }
  // getCountCertificados through Invoke without a store: 0.
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(r->Invoke(6, IID_IUnknown, 0, 1, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);
}

}  // namespace
