#pragma once
// The records a certificate keeps about what it may be used for: its extensions, key usage bits,
// purposes and extended key usages, and its basic constraints.
#include <cstdint>
#include <string>
#include <vector>

namespace qz {

struct Extensao {
  std::string oid;
  std::int32_t critica = 0;  // 1 for a critical extension
  std::vector<std::uint8_t> valorExtensao;
};

struct UsoChave {
  std::string textoBit;  // "128", "64", "32", "16", "8", "4" or "2"
};

struct Finalidade {
  std::string oid;
};

struct UsoExtendidoChave {
  std::string oid;
};

// Basic constraints (2.5.29.19).
struct RestricaoBasica {
  std::string oid = "2.5.29.19";
  std::int32_t critica = 0;
  std::vector<std::uint8_t> valor;
  std::uint8_t isAC = 0;
  std::uint8_t restricaoCaminho = 0;         // a path length constraint is present
  std::int32_t tamanhoRestricaoCaminho = -1;  // -1 until the value decodes
};

}  // namespace qz
