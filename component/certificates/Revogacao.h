#pragma once
// Everything a certificate does with revocation lists: its distribution addresses, the download, the
// installed issuer list, an offered list and the revocation check.
#include "component/certificates/RevogacaoCodigos.h"
#include "component/certificates/RevogacaoDownload.h"
#include "component/certificates/RevogacaoEmissor.h"
#include "component/certificates/RevogacaoEnderecos.h"
#include "component/certificates/RevogacaoEstado.h"
#include "component/certificates/RevogacaoVerificacao.h"
