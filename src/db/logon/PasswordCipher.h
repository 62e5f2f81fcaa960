#pragma once

#include <string>
#include <string_view>

// Passwords kept in the settings store and in INI logon sections are stored enciphered:
// DES in ECB mode under a key derived from a built-in pass phrase, written as lowercase hex.
namespace lumbrix {

// Raises ELumbrixError "Error: the last char is NULL char." for a password ending in NUL
// (it could not be told from the padding).
std::string EncryptPassword(std::string_view password);

// Raises ELumbrixError "Error: not a Hex String" for text that is not whole cipher blocks in
// hexadecimal.
std::string DecryptPassword(std::string_view hexText);

}  // namespace lumbrix
