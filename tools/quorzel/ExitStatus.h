#pragma once
// The exit statuses of quorzel, the same for every subcommand.
namespace qz::cli {

inline constexpr int kExitOk = 0;           // success
inline constexpr int kExitNegative = 1;     // a negative verdict or a failure the component reported
inline constexpr int kExitUsage = 2;        // wrong usage
inline constexpr int kExitUnreachable = 3;  // the component could not be reached

}  // namespace qz::cli
