#pragma once
// The demonstration hierarchy: a root, an intermediate, two e-CPF holders and a timestamp
// authority, every name and number invented, every key a fresh RSA 2048 key. Certificates carry
// the ICP-Brasil holder data (otherNames 2.16.76.1.3.1, .5 and .6), a certification policy and a
// revocation list address under the .invalid domain, so nothing is ever fetched.
#include <string>

#include "platform/crypt/OpenSslHandles.h"

namespace qz::demo {

struct Titular {
  std::string nome;        // as in the common name, before ":CPF"
  std::string email;
  std::string nascimento;  // ddmmaaaa
  std::string cpf;         // 11 digits
  std::string nis;         // 11 digits
  std::string rg;          // 15 characters
  std::string orgaoRg;     // 6 characters: issuing body and state
  std::string tituloEleitor;  // 41 characters: number 12, zone 3, section 4, municipality and state 22
  std::string cei;         // 12 digits
};

struct CertificadoComChave {
  crypt::X509Ptr certificado;
  crypt::EvpPkeyPtr chave;
};

struct HierarquiaDemonstracao {
  CertificadoComChave raiz;
  CertificadoComChave intermediaria;
  CertificadoComChave assinante;
  CertificadoComChave coassinante;
  CertificadoComChave carimbadora;
  crypt::X509CrlPtr lcrRaiz;           // issued by the root: covers the intermediate
  crypt::X509CrlPtr lcrIntermediaria;  // issued by the intermediate: covers the end entities
};

inline constexpr const char* kRaizCn = "AC Raiz Demonstração Quorzel";
inline constexpr const char* kIntermediariaCn = "AC Demonstração Quorzel";
inline constexpr const char* kCarimbadoraCn = "ACT Demonstração Quorzel Carimbo do Tempo";
inline constexpr const char* kPoliticaEcpf = "2.16.76.1.2.3.77";
inline constexpr const char* kPoliticaCarimbo = "2.16.76.1.7.1.77.1";

Titular titularAssinante();
Titular titularCoassinante();

// Builds the whole hierarchy; the revocation lists were issued an hour ago and are due in 7 days.
// Throws std::runtime_error (with a Portuguese message) when OpenSSL fails.
HierarquiaDemonstracao criarHierarquia();

// A fresh RSA 2048 key.
crypt::EvpPkeyPtr novaChaveRsa();
// A random positive 128-bit serial number.
crypt::Asn1IntegerPtr numeroDeSerieAleatorio();

}  // namespace qz::demo
