#pragma once
// The integer statuses that the component's methods answer, named in Portuguese for the reports of
// quorzel. A method may give a code a sharper meaning of its own; the reports then pass it in.
#include <cstdint>
#include <string>
#include <string_view>

namespace qz::cli {

// The usual meaning of a status code; the empty text for a code without one.
std::string_view statusMeaning(std::int32_t code);

// "-30031 (meaning)": the number followed by `meaning`, or by the usual meaning when `meaning` is
// empty; the bare number when neither exists.
std::string statusWithMeaning(std::int32_t code, std::string_view meaning = {});

// "0x80040154": an HRESULT as eight upper-case hexadecimal digits.
std::string hresultText(std::int32_t hresult);

}  // namespace qz::cli
