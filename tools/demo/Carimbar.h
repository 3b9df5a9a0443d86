#pragma once
// quorzel-demo carimbar ARQ.p7s PASTA: the demonstration timestamp authority of PASTA (made by
// `preparar`) stamps the signature value of signer 0 of ARQ.p7s; the token goes in as that signer's
// unsigned attribute id-aa-timeStampToken and the file is rewritten crash-safely, every signed byte
// as it was.
#include <filesystem>
#include <ostream>

namespace qz::demo {

// Exit status: 0 stamped, 1 failure (explained on `erro`).
int carimbar(const std::filesystem::path& arquivo, const std::filesystem::path& pasta, std::ostream& saida,
             std::ostream& erro);

}  // namespace qz::demo
