// Stored passwords come from INI files that anyone may edit: deciphering any text must either
// succeed or raise the cipher's own error, and what it yields must encipher back to a text
// that deciphers to the same password.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Errors.h"
#include "db/logon/PasswordCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string plain;
  try {
    plain = lumbrix::DecryptPassword(text);
  } catch (const lumbrix::ELumbrixError&) {
    return 0;
  }
  if (lumbrix::DecryptPassword(lumbrix::EncryptPassword(plain)) != plain)
    __builtin_trap();
  return 0;
}
