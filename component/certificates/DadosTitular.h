#pragma once
// ICP-Brasil holder data: the identity texts (CPF, birth date, NIS, RG, CNPJ, voter registration and
// the like) that ICP-Brasil certificates carry as fixed-layout texts in otherName entries of the
// subject alternative name, each entry marked by an identifier under 2.16.76.1.3.
#include <openssl/x509.h>

#include <cstddef>
#include <optional>
#include <string>

namespace qz {

// The thirteen holder-data texts of a certificate. Each is an 8-bit text made of the entry's content
// bytes exactly as they stand (no code-page conversion); empty when the certificate has no such entry.
struct DadosTitular {
  std::string cpf;                    // 2.16.76.1.3.1 or 2.16.76.1.3.4
  std::string rg;                     // 2.16.76.1.3.1 or 2.16.76.1.3.4
  std::string dataNascimentoTitular;  // 2.16.76.1.3.1 or 2.16.76.1.3.4, ddmmyyyy as written
  std::string nis;                    // 2.16.76.1.3.1 or 2.16.76.1.3.4
  std::string orgaoExpedidor;         // 2.16.76.1.3.1 or 2.16.76.1.3.4
  std::string ceiPF;                  // 2.16.76.1.3.6
  std::string ceiPJ;                  // 2.16.76.1.3.7
  std::string cnpj;                   // 2.16.76.1.3.3
  std::string nomeResponsavel;        // 2.16.76.1.3.2
  std::string tituloEleitor;          // 2.16.76.1.3.5
  std::string zonaEleitoral;          // 2.16.76.1.3.5
  std::string secaoEleitoral;         // 2.16.76.1.3.5
  std::string municipioUF;            // 2.16.76.1.3.5

  friend bool operator==(const DadosTitular&, const DadosTitular&) = default;
};

// Reads the holder data of `cert` (the certificate load's holder-data step).
//
// The first subject alternative name extension (2.5.29.17) is decoded as a GeneralNames list; when it
// is absent or does not decode (trailing bytes included), every text stays empty. The otherName
// entries are then taken in order; an entry whose identifier is not one of 2.16.76.1.3.1 to
// 2.16.76.1.3.7 is skipped, and so is one whose value is not a single-byte-tag OCTET STRING (4),
// UTF8String (12) or PrintableString (19) with a short-form length (content of 0 to 127 bytes).
// The value is judged in its DER form as OpenSSL re-encodes it after decoding, so a BER value (a
// constructed string, a needless long-form length) counts as the primitive string it stands for.
// The texts of an accepted entry are cut from its content at fixed positions:
//   2.16.76.1.3.1 / .4, content longer than 47: birth date 0-8, CPF 8-19, NIS 19-30, RG 30-45,
//                                                 issuing body 45-51;
//   2.16.76.1.3.1 / .4, content of 47 or fewer:  birth date 0-8, CPF 8-19, NIS 19-30, RG 30-41,
//                                                 issuing body 41-47;
//   2.16.76.1.3.6: CEI of a person 0-12;  2.16.76.1.3.7: CEI of a company 0-12;
//   2.16.76.1.3.2: responsible person's name, whole;  2.16.76.1.3.3: CNPJ, whole;
//   2.16.76.1.3.5: voter number 0-12, zone 12-15, section 15-19, municipality and state 19-41.
// A field is cut at the content's end (empty when it starts at or after it). Every field of an
// accepted entry's layout is written, so a later entry with the same identifier (or 2.16.76.1.3.4
// after 2.16.76.1.3.1, which share their fields) replaces what an earlier one set.
// A null certificate gives all texts empty.
DadosTitular lerDadosTitular(const X509* cert);

// The content of one otherName value, given its DER encoding (the element inside the explicit [0]
// tag): the tag byte must be 4, 12 or 19 and the length byte a short form (0 to 127). The content is
// the bytes the length byte announces, limited to the bytes actually present after the two header
// bytes. No value when fewer than two bytes are given, the tag is another one or the length is long-form.
std::optional<std::string> conteudoValorOtherName(const unsigned char* der, std::size_t size);

}  // namespace qz
