/*
 * Keeps the one process-wide run context in a file-local global; setting replaces it whole, and
 * resetting restores the defaults.
 */
#include "base/RunContext.h"

#include <utility>

namespace lumbrix {

namespace {
TRunContext gRunContext;
}  // namespace

const TRunContext& RunContext() {
  return gRunContext;
}

void SetRunContext(TRunContext context) {
  gRunContext = std::move(context);
}

void ResetRunContext() {
  gRunContext = TRunContext();
}

}  // namespace lumbrix
