#pragma once
// Owners of the smart-card service's handles: a resource-manager context and a card connection,
// released on every path through the loaded library.
#include <utility>

#include "platform/scard/PcscLibrary.h"

namespace qz::scard {

class ScardContext {
 public:
  ScardContext() = default;
  explicit ScardContext(SCARDCONTEXT context) : context_(context), held_(true) {}
  ~ScardContext() {
    if (held_) pcscLibrary().releaseContext(context_);
  }
  ScardContext(const ScardContext&) = delete;
  ScardContext& operator=(const ScardContext&) = delete;
  SCARDCONTEXT get() const { return context_; }

 private:
  SCARDCONTEXT context_ = 0;
  bool held_ = false;
};

class ScardCard {
 public:
  ScardCard() = default;
  explicit ScardCard(SCARDHANDLE card) : card_(card), held_(true) {}
  ~ScardCard() {
    if (held_) pcscLibrary().disconnect(card_, SCARD_LEAVE_CARD);
  }
  ScardCard(const ScardCard&) = delete;
  ScardCard& operator=(const ScardCard&) = delete;

 private:
  SCARDHANDLE card_ = 0;
  bool held_ = false;
};

}  // namespace qz::scard
