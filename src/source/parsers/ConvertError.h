#pragma once

#include <string>

#include "base/Errors.h"

namespace lumbrix {

// A text that should have been a number or a date-time could not be converted, or the parts
// of a date-time do not form a valid one.
class EConvertError : public ELumbrixError {
 public:
  explicit EConvertError(const std::string& message) : ELumbrixError(message) {}
};

}  // namespace lumbrix
