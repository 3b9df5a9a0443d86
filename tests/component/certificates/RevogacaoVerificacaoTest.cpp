/*
 * Exercises the revocation check: verificarCRL, oferecerCRL and existeCRL judge the shared test
 * certificates against lists that are either installed in the user's "ca" store or offered
 * directly. An EstadoRevogacao carries the held list (lcr), the reason and the date between calls,
 * so a list found or offered once is reused by later checks on the same state. The fixture empties
 * the stores before every case. Most cases install the hierarchy first so that the e-CPF's issuer
 * can be found.
 */
#include "component/certificates/RevogacaoVerificacao.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "component/certificates/RevogacaoEmissor.h"
#include "tests/component/certificates/RevogacaoFixture.h"

namespace qz {
namespace {

using namespace testpki;

class RevogacaoVerificacaoTest : public test::RevogacaoFixture {
 protected:
  // A list from the intermediate that revokes the e-CPF for key compromise; the checks report that
  // reason as "01".
  static Crl listaRevogandoEcpf() {
    return h().crlBuilder().revoke(h().ecpf, utc(2009, 5, 4, 13, 34, 43), reason::KeyCompromise).build();
  }
};

TEST_F(RevogacaoVerificacaoTest, ARevokedCertificateKeepsItsDateAndReasonAndTheListIsKept) {
  instalarHierarquia();
  instalarLista(listaRevogandoEcpf());
  EstadoRevogacao estado;
  EXPECT_EQ(verificarCRL(h().ecpf.get(), "", estado), -901);
  EXPECT_EQ(estado.motivoRevogacao, "01");
  // The date text is day/month/year in the UTC time given to the builder.
  EXPECT_EQ(estado.dataRevogacaoTexto(), "04/05/2009 13:34:43");
  ASSERT_TRUE(estado.lcr);

  // The second check uses the held list: it no longer needs the store.
  std::filesystem::remove_all(repositorio("ca").crlFolder());
  // Clearing the reason proves that the second check fills it in again from the held list.
  estado.motivoRevogacao.clear();
  EXPECT_EQ(verificarCRL(h().ecpf.get(), "", estado), -901);
  EXPECT_EQ(estado.motivoRevogacao, "01");
}

TEST_F(RevogacaoVerificacaoTest, ACertificateNotListedIsNotRevokedAndKeepsEarlierValues) {
  instalarHierarquia();
  instalarLista(listaRevogandoEcpf());
  EstadoRevogacao estado;
  estado.motivoRevogacao = "05";
  // h().ecnpj is not on the list, so the result is 1 and the reason set beforehand is left
  // untouched.
  EXPECT_EQ(verificarCRL(h().ecnpj.get(), "", estado), 1);
  EXPECT_EQ(estado.motivoRevogacao, "05");
  EXPECT_FALSE(estado.dataRevogacao.has_value());
  EXPECT_TRUE(estado.lcr);
  EXPECT_EQ(verificarCRL(nullptr, "", estado), -202);
}

TEST_F(RevogacaoVerificacaoTest, AnEntryWithoutReasonIsRevokedWithItsDateOnly) {
  instalarHierarquia();
  EstadoRevogacao estado;
  // oferecerCRL takes a ZovX509CRL built from the list's DER and stores it in estado for the check
  // that follows.
  ASSERT_EQ(oferecerCRL(h().ecpf.get(), registro(h().crlBuilder().revoke(h().ecpf, utc(2020, 1, 2, 3, 4, 5)).build()),
                        "", estado),
            1);
  EXPECT_EQ(verificarCRL(h().ecpf.get(), "", estado), -901);
  EXPECT_EQ(estado.motivoRevogacao, "");
  EXPECT_EQ(estado.dataRevogacaoTexto(), "02/01/2020 03:04:05");
}

TEST_F(RevogacaoVerificacaoTest, WithAVerificationDateOnlyAnOfferedListCounts) {
  instalarHierarquia();
  instalarLista(listaRevogandoEcpf());
  EstadoRevogacao estado;
  // With a date given, the list installed in the store is ignored; nothing was offered, so the
  // check finds no list.
  EXPECT_EQ(verificarCRL(h().ecpf.get(), "01/01/2024", estado), -705);
  EXPECT_FALSE(estado.lcr);
}

TEST_F(RevogacaoVerificacaoTest, TheVerificationDateIsCheckedAgainstTheOfferedList) {
  // The list runs from 1 March 2020 12:00 to 8 March 12:00 UTC, and the entry's date of 1 February
  // is earlier than every date tried.
  const Crl lista = h().crlBuilder()
                        .thisUpdate(utc(2020, 3, 1, 12))
                        .nextUpdate(utc(2020, 3, 8, 12))
                        .revoke(h().ecpf, utc(2020, 2, 1), reason::Superseded)
                        .build();
  // A date one second before thisUpdate gives -703 and one second after nextUpdate gives -704. A
  // date-only text is accepted, while an impossible day or a plain word gives -30026.
  const struct {
    const char* data;
    std::int32_t expected;
  } cases[] = {
      {"05/03/2020", -901},          {"05/03/2020 10:00:00", -901}, {"01/03/2020 11:59:59", -703},
      {"08/03/2020 12:00:01", -704}, {"31/02/2020", -30026},        {"amanha", -30026},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    EstadoRevogacao estado;
    // No hierarchy is installed here, so the issuer is unknown and the offer is simply held.
    ASSERT_EQ(oferecerCRL(h().ecpf.get(), registro(lista), c.data, estado), 1);
    EXPECT_EQ(verificarCRL(h().ecpf.get(), c.data, estado), c.expected);
  }
  EXPECT_EQ(listasInstaladas(), 0u);  // an offer with a verification date installs nothing
}

TEST_F(RevogacaoVerificacaoTest, AnotherIssuersListIsRefusedAndTheHeldListStays) {
  instalarHierarquia();
  EstadoRevogacao estado;
  const Crl propria = h().crlBuilder().build();
  ASSERT_EQ(oferecerCRL(h().ecpf.get(), registro(propria), "", estado), 1);
  EXPECT_EQ(listaInstalada(), propria.der());  // offered without a date: installed as well
  const ZovX509CRL* antes = estado.lcr.get();

  // The root's list names another issuer, so it is refused with -710 and the list already held
  // stays in place.
  EXPECT_EQ(oferecerCRL(h().ecpf.get(), registro(h().rootCrlBuilder().build()), "", estado), -710);
  EXPECT_EQ(estado.lcr.get(), antes);
  EXPECT_EQ(oferecerCRL(h().ecpf.get(), ZovX509CRL(), "", estado), -710);
  // Unlike verificarCRL, oferecerCRL answers a null certificate with -710.
  EXPECT_EQ(oferecerCRL(nullptr, registro(propria), "", estado), -710);
  EXPECT_EQ(estado.lcr.get(), antes);
}

TEST_F(RevogacaoVerificacaoTest, AListOutsideTheCertificateScopeIsRefused) {
  // Issuing distribution point: only CA certificates.
  const Crl soAcs = h().crlBuilder().extension("2.5.29.28", fromHex("30038201FF"), true).build();
  EstadoRevogacao estado;
  // No hierarchy is installed, so the refusal rests on the list's own scope extension.
  EXPECT_EQ(oferecerCRL(h().ecpf.get(), registro(soAcs), "", estado), -710);
  EXPECT_FALSE(estado.lcr);
}

TEST_F(RevogacaoVerificacaoTest, AForgedOfferIsRefusedWhenTheIssuerIsKnown) {
  // The impostor carries the intermediate's name under another key, so its list names the right
  // issuer but fails once the real intermediate is installed. Its dates, ten years ahead, show
  // that an offer is accepted without looking at the list's period.
  const Cert impostor =
      CertificateBuilder().subject(h().intermediateName()).key(Key::pooled(KeyKind::Rsa2048, 7)).build();
  const Crl forjada = CrlBuilder().issuer(impostor).thisUpdate(daysFromNow(3650)).nextUpdate(daysFromNow(3660)).build();
  {
    // Issuer unknown: the offer is held (nothing can tell it from a genuine one) but never installed.
    EstadoRevogacao estado;
    EXPECT_EQ(oferecerCRL(h().ecpf.get(), registro(forjada), "", estado), 1);
    EXPECT_TRUE(estado.lcr);
    EXPECT_EQ(listasInstaladas(), 0u);
  }
  instalarHierarquia();
  EstadoRevogacao estado;
  EXPECT_EQ(oferecerCRL(h().ecpf.get(), registro(forjada), "", estado), -710);
  EXPECT_FALSE(estado.lcr);
  EXPECT_EQ(listasInstaladas(), 0u);
}

TEST_F(RevogacaoVerificacaoTest, ARootIsItsOwnIssuer) {
  // The list goes into the "ca" store even though the root itself is in no store; the root is
  // taken as the issuer of its own list.
  instalarLista(h().rootCrlBuilder().build());  // the root is in no store
  EXPECT_EQ(existeCRL(h().root.get()), 1);
  EstadoRevogacao estado;
  EXPECT_EQ(verificarCRL(h().root.get(), "", estado), 1);
  EXPECT_TRUE(estado.lcr);
}

TEST_F(RevogacaoVerificacaoTest, ExisteCrlCodes) {
  EXPECT_EQ(existeCRL(nullptr), -202);
  // Before instalarHierarquia the e-CPF's issuer is in no store, which gives -608.
  EXPECT_EQ(existeCRL(h().ecpf.get()), -608);  // the issuer is in no store
  instalarHierarquia();
  EXPECT_EQ(existeCRL(h().ecpf.get()), -705);  // no list installed
  const struct {
    const char* name;
    Crl lista;
    std::int32_t expected;
  } cases[] = {
      {"not yet valid", h().crlBuilder().thisUpdate(daysFromNow(2)).nextUpdate(daysFromNow(9)).build(), -703},
      {"expired", h().crlBuilder().thisUpdate(daysFromNow(-10)).nextUpdate(daysFromNow(-1)).build(), -704},
      {"current", h().crlBuilder().build(), 1},
      {"without next update", h().crlBuilder().noNextUpdate().build(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the list folder each round leaves only this case's list installed.
    std::filesystem::remove_all(repositorio("ca").crlFolder());
    instalarLista(c.lista);
    EXPECT_EQ(existeCRL(h().ecpf.get()), c.expected);
    EstadoRevogacao estado;
    // With no offered list and no date, verificarCRL answers the same code as existeCRL.
    EXPECT_EQ(verificarCRL(h().ecpf.get(), "", estado), c.expected);
  }
}

TEST_F(RevogacaoVerificacaoTest, AHeldListIsJudgedAtTheCurrentTime) {
  const Crl vencida = h().crlBuilder().thisUpdate(daysFromNow(-10)).nextUpdate(daysFromNow(-1)).build();
  EstadoRevogacao estado;
  ASSERT_EQ(oferecerCRL(h().ecpf.get(), registro(vencida), "", estado), 1);
  // The expired list was accepted on offer; its period is judged when checking, against the
  // current time.
  EXPECT_EQ(verificarCRL(h().ecpf.get(), "", estado), -704);
  // An empty record in place of the held list counts as having no list at all.
  estado.lcr = std::make_unique<ZovX509CRL>();
  EXPECT_EQ(verificarCRL(h().ecpf.get(), "", estado), -705);
}

}  // namespace
}  // namespace qz
