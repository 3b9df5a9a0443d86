/*
 * Turns a Verification into one JSON object. The call's status goes under the name of whichever
 * method was used, followed by the counts and the verdict text. Last comes an "assinaturas" array
 * with one object per signer, in the order of v.signers, each written by writeSigner.
 */
#include "tools/quorzel/VerificationJson.h"

#include "tools/quorzel/CertificadoJson.h"
#include "tools/quorzel/JsonWriter.h"

namespace qz::cli {
namespace {

void writeSigner(JsonWriter& json, const SignerVerification& s) {
  json.beginObject()
      .member("getStatusAssinatura", s.statusAssinatura)
      .member("getStatusCertificado", s.statusCertificado)
      .member("getStatusCadeia", s.statusCadeia)
      .member("getStatusCarimboTempo", s.statusCarimboTempo)
      .member("getHash", s.hash)
      .member("getNomeArquivo", s.nomeArquivo)
      .member("getDescricao", s.descricao)
      .member("getDataUTC", s.dataUTC)
      .member("getDataCalculada", s.dataCalculada)
      .member("getDataCarimboTempo", s.dataCarimboTempo)
      .member("getHashDocumentoOriginal", s.hashDocumentoOriginal);
  // The "certificado" key is written even when the signer has no certificate, with null as its
  // value, so every signer object carries the same set of keys.
  json.key("certificado");
  if (s.certificado) {
    writeCertificadoObject(json, *s.certificado, false);
  } else {
    json.null();
  }
  json.endObject();
}

}  // namespace

std::string verificationJson(const Verification& v) {
  JsonWriter json;
  json.beginObject()
      .member(v.detached ? "verifiqueAssinaturaDetached" : "verifiqueAssinatura", v.status)
      .member("getCountAssinaturas", v.countAssinaturas)
      .member("getCountCRLs", v.countCrls)
      .member("veredito", verdictText(overallVerdict(v)));
  json.key("assinaturas").beginArray();
  for (const SignerVerification& signer : v.signers) writeSigner(json, signer);
  json.endArray().endObject();
  return json.str();
}

}  // namespace qz::cli
