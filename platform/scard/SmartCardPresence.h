#pragma once
// Whether a smart card can be reached in some reader.
namespace qz::scard {

// Lists the readers of all groups through the smart-card service (a user-scope context) and tries,
// reader by reader, an exclusive connection to its card with protocol T=0 or T=1. True at the first
// connection that succeeds. False when the service or its library is missing, when listing fails,
// when there is no reader, and when no reader holds a card that answers. Never throws.
bool smartCardPresent() noexcept;

}  // namespace qz::scard
