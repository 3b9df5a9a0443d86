#!/usr/bin/env bash
# The demonstration of ./run.sh, all of it in a private folder (never the user's own stores or
# registry): a demonstration certificate authority with two e-CPF holders and a timestamp authority,
# the sample PDF signed by the first holder, stamped, co-signed by the second and verified.
#
#   scripts/demonstracao.sh [PASTA]
#
# PASTA must not exist yet; without it the folder is <build>/demonstracao, made anew on every run.
# The programs come from $QZ_BUILD (default build/). The exit status is the verification's.
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QZ_BUILD:-$raiz/build}"
if (($# > 0)); then
  pasta="$1"
  mkdir -- "$pasta"
else
  pasta="$build/demonstracao"
  rm -rf -- "$pasta"
  mkdir -p -- "$pasta"
fi
pasta="$(cd "$pasta" && pwd)"

export QUORZEL_HOME="$pasta/home"
export QUORZEL_MACHINE_HOME="$pasta/maquina"
export XDG_CACHE_HOME="$pasta/cache"
export TMPDIR="$pasta/tmp"
mkdir -p "$QUORZEL_HOME" "$QUORZEL_MACHINE_HOME" "$XDG_CACHE_HOME" "$TMPDIR"

quorzel="$build/bin/quorzel"
demo="$build/bin/quorzel-demo"

echo "Demonstração em $pasta (repositórios e registro próprios)"
"$build/bin/quorzel-regsvr" -s "$build/lib/libquorzelcom.so"

identificacoes="$("$demo" preparar "$pasta")"
assinante="$(sed -n 's/^ASSINANTE=//p' <<<"$identificacoes")"
coassinante="$(sed -n 's/^COASSINANTE=//p' <<<"$identificacoes")"
echo "Autoridade de demonstração criada; signatários $assinante e $coassinante"

documento="$pasta/contrato.pdf"
assinado="$documento.p7s"
cp -- "$raiz/samples/exemplo.pdf" "$documento"
"$quorzel" assinar "$documento" --cert "$assinante" --cadeia --saida "$assinado" \
  --descricao "Contrato de demonstração"
"$demo" carimbar "$assinado" "$pasta"
"$quorzel" coassinar "$assinado" --cert "$coassinante" --cadeia --saida "$assinado" \
  --descricao "Contrato de demonstração: de acordo"
echo
"$quorzel" verificar "$assinado"
