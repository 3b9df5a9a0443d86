#!/usr/bin/env bash
# Makes samples/lcr-exemplo.crl: a DER revocation list of the fictitious authority "AC Exemplo Quorzel",
# version 2, list number 1234, signed with SHA-1 and RSA, with two revoked certificates and their
# reasons. The authority's key and certificate are made here in a temporary folder and thrown away;
# only the list is kept. Every date is fixed, so the list's content (everything but the signature
# and the key identifier, which depend on the fresh key) is the same at every run.
#
#   scripts/make-sample-crl.sh [OUTPUT]      (default: samples/lcr-exemplo.crl)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/samples/lcr-exemplo.crl}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  cat "$work/openssl.log" >&2
  exit 1
}

subject="/C=BR/O=ICP-Brasil/OU=Autoridade Certificadora de Exemplo/CN=AC Exemplo Quorzel"

# The authority: a fresh RSA key and a self-signed certificate.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/ac.key" -out "$work/ac.pem" \
  -subj "$subject" -days 3650 -sha256 \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -addext "subjectKeyIdentifier=hash" 2>"$work/openssl.log" || fail

# The authority's database: two revoked certificates, written directly so that their revocation
# dates and reasons are fixed. Columns: status, expiry, revocation date[,reason], serial, file, subject.
tab=$'\t'
{
  printf 'R%s260301120000Z%s241210143000Z,keyCompromise%s1A2B3C4D%sunknown%s/C=BR/O=ICP-Brasil/CN=Titular Exemplo Um\n' \
    "$tab" "$tab" "$tab" "$tab" "$tab"
  printf 'R%s260715090000Z%s241220180000Z,superseded%s5E6F7081%sunknown%s/C=BR/O=ICP-Brasil/CN=Titular Exemplo Dois\n' \
    "$tab" "$tab" "$tab" "$tab" "$tab"
} >"$work/index.txt"
printf 'unique_subject = no\n' >"$work/index.txt.attr"
printf '04D2\n' >"$work/crlnumber"   # 1234

cat >"$work/ca.cnf" <<EOF
[ ca ]
default_ca = ac_exemplo

[ ac_exemplo ]
dir              = $work
database         = \$dir/index.txt
crlnumber        = \$dir/crlnumber
certificate      = \$dir/ac.pem
private_key      = \$dir/ac.key
new_certs_dir    = \$dir
serial           = \$dir/serial
default_md       = sha1
crl_extensions   = crl_ext
policy           = policy_any

[ policy_any ]
commonName = supplied

[ crl_ext ]
authorityKeyIdentifier = keyid:always
EOF

openssl ca -config "$work/ca.cnf" -gencrl -md sha1 \
  -crl_lastupdate 20250106013000Z -crl_nextupdate 20250113013000Z \
  -out "$work/lcr.pem" 2>"$work/openssl.log" || fail

mkdir -p "$(dirname "$out")"
openssl crl -in "$work/lcr.pem" -outform DER -out "$out"
echo "$out"
