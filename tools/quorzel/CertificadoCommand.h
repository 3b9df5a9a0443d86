#pragma once
// quorzel certificado (THUMBPRINT | --arquivo ARQ) [--json] [--data-verificacao TEXTO] [--cadeia]
// [--baixar-crl]: every field of a certificate, read through the component's Certificado class.
#include <span>
#include <string>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

int runCertificadoCommand(std::span<const std::string> args, CommandContext& context);

// What the command's help says beyond the synopsis: the options and the meaning of exit status 1.
extern const std::string_view kCertificadoSummary;

}  // namespace qz::cli
