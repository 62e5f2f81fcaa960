#include "db/logon/PasswordCipher.h"

#include <nettle/des.h>
#include <nettle/md5.h>

#include <array>
#include <cstdint>

#include "base/Errors.h"
#include "base/StrUtils.h"

namespace lumbrix {

namespace {

// The one place the pass phrase lives. Passwords stored by an installation are readable only
// by a program built with the same five characters.
constexpr char kPassPhrase[] = "Qv3#k";
constexpr std::size_t kPassPhraseLength = sizeof(kPassPhrase) - 1;
static_assert(kPassPhraseLength == 5);

// MD5 over the first N bytes of the pass phrase's UTF-16 text (N = its number of characters),
// the digest in uppercase hex, and the first eight hex characters as the key bytes.
std::array<std::uint8_t, DES_KEY_SIZE> DeriveKey() {
  std::uint8_t utf16[kPassPhraseLength * 2];
  for (std::size_t i = 0; i < kPassPhraseLength; ++i) {
    utf16[2 * i] = static_cast<std::uint8_t>(kPassPhrase[i]);
    utf16[2 * i + 1] = 0;
  }
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, kPassPhraseLength, utf16);
  std::uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  static const char upperHex[] = "0123456789ABCDEF";
  std::array<std::uint8_t, DES_KEY_SIZE> key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    const std::uint8_t byte = digest[i / 2];
    key[i] = static_cast<std::uint8_t>(upperHex[i % 2 == 0 ? byte >> 4 : byte & 0x0F]);
  }
  return key;
}

des_ctx MakeCipher() {
  const auto key = DeriveKey();
  des_ctx ctx;
  // des_set_key reports weak keys only; hex digits never make one.
  des_set_key(&ctx, key.data());
  return ctx;
}

}  // namespace

// The plain text is the password's UTF-8 bytes (a non-Latin password survives the round trip),
// padded with NUL bytes to whole 8-byte blocks.
std::string EncryptPassword(std::string_view password) {
  if (!password.empty() && password.back() == '\0')
    throw ELumbrixError("Error: the last char is NULL char.");
  std::string plain(password);
  plain.resize((plain.size() + DES_BLOCK_SIZE - 1) / DES_BLOCK_SIZE * DES_BLOCK_SIZE, '\0');
  std::string cipher(plain.size(), '\0');
  const des_ctx ctx = MakeCipher();
  des_encrypt(&ctx, plain.size(), reinterpret_cast<std::uint8_t*>(cipher.data()),
              reinterpret_cast<const std::uint8_t*>(plain.data()));
  static const char lowerHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(cipher.size() * 2);
  for (unsigned char c : cipher) {
    hex.push_back(lowerHex[c >> 4]);
    hex.push_back(lowerHex[c & 0x0F]);
  }
  return hex;
}

std::string DecryptPassword(std::string_view hexText) {
  if (hexText.size() % (2 * DES_BLOCK_SIZE) != 0)
    throw ELumbrixError("Error: not a Hex String");
  std::string cipher(hexText.size() / 2, '\0');
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    const int high = HexDigitValue(hexText[2 * i]);
    const int low = HexDigitValue(hexText[2 * i + 1]);
    if (high < 0 || low < 0)
      throw ELumbrixError("Error: not a Hex String");
    cipher[i] = static_cast<char>(high * 16 + low);
  }
  std::string plain(cipher.size(), '\0');
  const des_ctx ctx = MakeCipher();
  des_decrypt(&ctx, cipher.size(), reinterpret_cast<std::uint8_t*>(plain.data()),
              reinterpret_cast<const std::uint8_t*>(cipher.data()));
  while (!plain.empty() && plain.back() == '\0')
    plain.pop_back();
  return plain;
}

}  // namespace lumbrix
