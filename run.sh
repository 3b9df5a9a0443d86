#!/usr/bin/env bash
# Sets everything up and builds, then:
#   ./run.sh                 the demonstration (scripts/demonstracao.sh) in build/demonstracao/, with
#                            its own stores and registry: an authority and two e-CPF holders are made,
#                            the sample PDF is signed, stamped, co-signed and verified
#   ./run.sh ARQ.p7s [...]   registers the component in the current user's registry and verifies the
#                            file with the user's own stores (quorzel verificar ARQ.p7s [...])
# The exit status is the verification's.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

if (($# == 0)); then
  QZ_BUILD="$QZ_BUILD" exec bash scripts/demonstracao.sh
fi

"$QZ_BUILD/bin/quorzel-regsvr" "$QZ_BUILD/lib/libquorzelcom.so"
echo
exec "$QZ_BUILD/bin/quorzel" verificar "$@"
