#!/usr/bin/env bash
# Sets everything up, builds, registers the component in the current user's registry and shows
# what it reads from the bundled sample revocation list.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

"$QZ_BUILD/bin/quorzel-regsvr" "$QZ_BUILD/lib/libquorzelcom.so"
echo
"$QZ_BUILD/bin/quorzel" crl "$QZ_ROOT/samples/lcr-exemplo.crl" "$@"
