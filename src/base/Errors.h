#pragma once

#include <stdexcept>
#include <string>

namespace lumbrix {

// Base of every failure the program raises on purpose. The message is the English text the
// user sees; a layer that adds context puts its own text in front and keeps the inner one.
class ELumbrixError : public std::runtime_error {
 public:
  explicit ELumbrixError(const std::string& message) : std::runtime_error(message) {}
};

// Raised for failures of the operating system's file services (open, write, close).
class EInOutError : public ELumbrixError {
 public:
  EInOutError(const std::string& message, int errorCode)
      : ELumbrixError(message), FErrorCode(errorCode) {}
  int ErrorCode() const { return FErrorCode; }

 private:
  int FErrorCode;
};

}  // namespace lumbrix
