/*
 * Stores the single process-wide session prompt pointer; nothing is owned or freed.
 */
#include "session/SessionPrompt.h"

namespace lumbrix {

namespace {
TSessionPrompt* gSessionPrompt = nullptr;
}

void SetSessionPrompt(TSessionPrompt* prompt) {
  gSessionPrompt = prompt;
}

TSessionPrompt* GetSessionPrompt() {
  return gSessionPrompt;
}

}  // namespace lumbrix
