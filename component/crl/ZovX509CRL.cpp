/*
 * Builds the ZovX509CRL record from DER bytes, an OpenSSL CRL object or a file, and answers its
 * fields. Each path that decodes a list sets contexto_ and then runs completar, which reads the
 * algorithm, issuer, dates and extensions from contexto_ in that order. Decode failures throw
 * ZovX509CRLCreateException carrying the last OpenSSL error, and unreadable dates throw
 * ZovX509FileTimeToSystemTimeException. Copies share the OpenSSL object by reference count, clone
 * the extensions and re-point numero_ at the cloned CRL-number extension.
 */
#include "component/crl/ZovX509CRL.h"

#include <openssl/err.h>

#include "component/certificates/NameSplitter.h"
#include "component/crl/DecodePemText.h"
#include "component/crl/ZovX509AuthorityKeyIdentifier.h"
#include "platform/crypt/Asn1TimeFields.h"
#include "platform/crypt/NameText.h"
#include "platform/store/AtomicFile.h"
#include "platform/text/CodePage.h"

namespace qz {
namespace {

// The largest revocation-list file read: real lists reach tens of megabytes.
constexpr std::uint64_t kMaxFileSize = 256ull << 20;

crypt::X509CrlPtr decodeDer(const std::uint8_t* der, std::size_t length) {
  // Null, empty, or longer than a long can express: null without calling OpenSSL, whose decoder
  // takes a long length.
  if (der == nullptr || length == 0 || length > static_cast<std::size_t>(LONG_MAX)) return nullptr;
  const unsigned char* p = der;
  crypt::X509CrlPtr crl(d2i_X509_CRL(nullptr, &p, static_cast<long>(length)));
  return crl;
}

std::uint32_t lastError() {
  // The newest queued error is taken and the whole queue cleared, so a later failure does not
  // report a stale error.
  const unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  // The platform's "bad encoding" error, when OpenSSL has nothing more precise to say.
  return e != 0 ? static_cast<std::uint32_t>(e) : 0x80093102u;
}

std::string oidText(const ASN1_OBJECT* obj) {
  char buf[128];
  // With the last argument 1, OBJ_obj2txt writes the dotted form and returns the full length; a
  // length that fills or overflows the 128-byte buffer means truncation, so the result is the
  // empty text.
  const int n = OBJ_obj2txt(buf, sizeof buf, obj, 1);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
  return buf;
}

}  // namespace

ZovX509CRL::ZovX509CRL(const std::uint8_t* der, std::size_t length) {
  // A null pointer gives a record without a list instead of throwing; non-null bytes that do not
  // decode throw.
  if (der == nullptr) return;
  decodificar(der, length);
}

ZovX509CRL::ZovX509CRL(const X509_CRL* contexto) {
  if (contexto == nullptr) return;
  unsigned char* der = nullptr;
  // Re-encoding and then decoding gives the record its own OpenSSL object rather than sharing the
  // caller's.
  const int n = i2d_X509_CRL(const_cast<X509_CRL*>(contexto), &der);
  // The encoded bytes are freed on every exit, including the throw just below.
  crypt::OpenSslMemPtr<unsigned char> owned(der);
  if (n <= 0) throw ZovX509CRLCreateException(lastError());
  decodificar(der, static_cast<std::size_t>(n));
}

ZovX509CRL ZovX509CRL::fromFile(const std::string& path) {
  ZovX509CRL record;
  const auto bytes = store::readWholeFile(text::ansiToUtf8(path), kMaxFileSize);
  // A file that readWholeFile does not return, or an empty one, gives a record without a list, not
  // an exception.
  if (!bytes || bytes->empty()) return record;
  record.contexto_ = decodeDer(bytes->data(), bytes->size());
  if (!record.contexto_) {
    // The failed DER attempt's errors are cleared so that lastError reports the text attempt; a
    // missing PEM marker throws from decodePemText.
    ERR_clear_error();
    const auto decoded =
        decodePemText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    record.contexto_ = decodeDer(decoded.data(), decoded.size());
    // Text that decodes to no bytes also lands here, with lastError falling back to the platform
    // code.
    if (!record.contexto_) throw ZovX509CRLCreateException(lastError());
  }
  record.completar();
  return record;
}

void ZovX509CRL::decodificar(const std::uint8_t* der, std::size_t length) {
  contexto_ = decodeDer(der, length);
  if (!contexto_) throw ZovX509CRLCreateException(lastError());
  completar();
}

void ZovX509CRL::completar() {
  // If lerDatas throws, the extensions are never read and the exception leaves the constructor or
  // fromFile.
  lerAlgoritmo();
  lerEmissor();
  lerDatas();
  lerExtensoes();
}

void ZovX509CRL::lerAlgoritmo() {
  const X509_ALGOR* alg = nullptr;
  X509_CRL_get0_signature(contexto_.get(), nullptr, &alg);
  if (alg == nullptr) return;
  const ASN1_OBJECT* obj = nullptr;
  X509_ALGOR_get0(&obj, nullptr, nullptr, alg);
  // An identifier oidText cannot render becomes the empty OID, whose name is empty.
  algoritmo_.emplace(oidText(obj));
}

void ZovX509CRL::lerEmissor() {
  const auto text = crypt::nameToText(X509_CRL_get_issuer(contexto_.get()), crypt::NameForm::DottedOids);
  if (!text) return;  // a name that cannot be rendered leaves the record without an issuer
  Emissor e;
  e.textoCompleto = *text;
  try {
    for (const auto& [component, value] : splitIssuerText(*text)) {
      std::string* slot = nullptr;
      switch (component) {
        case NameComponent::CN: slot = &e.cn; break;
        case NameComponent::OU: slot = &e.ou; break;
        case NameComponent::O: slot = &e.o; break;
        case NameComponent::L: slot = &e.l; break;
        case NameComponent::S: slot = &e.s; break;
        case NameComponent::C: slot = &e.c; break;
        case NameComponent::E: slot = &e.e; break;
      }
      *slot = value;  // the last value of a component wins
      e.texto += std::string(componentTag(component)) + value + "\n";
    }
  } catch (const std::exception&) {
    // On failure the component fields are cleared, but textoCompleto and whatever texto already
    // holds are kept, and the issuer is still set.
    e.cn.clear(), e.ou.clear(), e.o.clear(), e.l.clear(), e.s.clear(), e.c.clear(), e.e.clear();
  }
  emissor_ = std::move(e);
}

void ZovX509CRL::lerDatas() {
  const auto inicio = crypt::asn1TimeToFields(X509_CRL_get0_lastUpdate(contexto_.get()));
  const ASN1_TIME* next = X509_CRL_get0_nextUpdate(contexto_.get());
  // A list without a next-update time reads as the file time zero: 1 January 1601, 00:00:00 UTC.
  const auto termino = next != nullptr ? crypt::asn1TimeToFields(next) : timefmt::fileTimeToFields(0);
  // Both dates are dropped together when either fails, so the record never holds one date without
  // the other.
  if (!inicio || !termino) {
    dataInicio_.reset();
    dataTermino_.reset();
    throw ZovX509FileTimeToSystemTimeException();
  }
  dataInicio_.emplace(*inicio);
  dataTermino_.emplace(*termino);
}

void ZovX509CRL::lerExtensoes() {
  const STACK_OF(X509_EXTENSION)* exts = X509_CRL_get0_extensions(contexto_.get());
  const int count = sk_X509_EXTENSION_num(exts);
  for (int i = 0; i < count; ++i) {
    try {
      const X509_EXTENSION* ext = sk_X509_EXTENSION_value(exts, i);
      const std::string oid = oidText(X509_EXTENSION_get_object(const_cast<X509_EXTENSION*>(ext)));
      const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(const_cast<X509_EXTENSION*>(ext));
      const bool critical = X509_EXTENSION_get_critical(ext) != 0;
      std::vector<std::uint8_t> value(ASN1_STRING_get0_data(data), ASN1_STRING_get0_data(data) + ASN1_STRING_length(data));
      if (oid == "2.5.29.35") {
        extensoes_.push_back(std::make_unique<ZovX509AuthorityKeyIdentifier>(oid, critical, std::move(value)));
      } else if (oid == "2.5.29.20") {
        auto number = std::make_unique<ZovX509CrlNumber>(oid, critical, std::move(value));
        // numero_ points into extensoes_, which owns it; if a list carries two CRL-number
        // extensions, the last one is the one used.
        numero_ = number.get();
        extensoes_.push_back(std::move(number));
      }
    } catch (const std::exception&) {
      // an extension that cannot be kept is left out; the others still are
    }
  }
}

ZovX509CRL::ZovX509CRL(const ZovX509CRL& other)
    : dataInicio_(other.dataInicio_),
      dataTermino_(other.dataTermino_),
      algoritmo_(other.algoritmo_),
      emissor_(other.emissor_) {
  if (other.contexto_) {
    // Taking a reference before reset gives both records one reference each, so the shared object
    // is freed only by the last of them.
    X509_CRL_up_ref(other.contexto_.get());
    contexto_.reset(other.contexto_.get());
  }
  for (const auto& ext : other.extensoes_) {
    extensoes_.push_back(ext->clone());
    // numero_ is matched by identity to find its clone, so the copy never points into the other
    // record's extensions.
    if (ext.get() == other.numero_) numero_ = static_cast<const ZovX509CrlNumber*>(extensoes_.back().get());
  }
}

ZovX509CRL& ZovX509CRL::operator=(const ZovX509CRL& other) {
  if (this != &other) {
    // Copying first and then moving means a copy that throws leaves *this unchanged.
    ZovX509CRL copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::string ZovX509CRL::dataInicioTexto() const { return dataInicio_ ? dataInicio_->texto() : std::string(); }

std::string ZovX509CRL::dataTerminoTexto() const { return dataTermino_ ? dataTermino_->texto() : std::string(); }

std::string ZovX509CRL::algoritmoNome() const { return algoritmo_ ? algoritmo_->nome() : std::string(); }

std::optional<long> ZovX509CRL::versao() const {
  if (!contexto_) return std::nullopt;
  return X509_CRL_get_version(contexto_.get());
}

std::optional<std::int32_t> ZovX509CRL::numero() const {
  if (numero_ == nullptr) return std::nullopt;
  return numero_->numero();
}

std::vector<std::uint8_t> ZovX509CRL::bytesCodificados() const {
  if (!contexto_) return {};
  unsigned char* der = nullptr;
  // The held object is encoded anew on each call; a failed encoding gives no bytes, just as a
  // record without a list does.
  const int n = i2d_X509_CRL(contexto_.get(), &der);
  crypt::OpenSslMemPtr<unsigned char> owned(der);
  if (n <= 0) return {};
  return {der, der + n};
}

}  // namespace qz
