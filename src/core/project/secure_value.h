#pragma once

// Project variables are held enciphered and deciphered only for the moment they are used.
// Cipher: Blowfish in CBC mode with a zero initialisation vector; key: the SHA-384 digest of a
// passphrase as 96 lower-case hex digits plus a zero byte. The plaintext is the UTF-16LE text,
// one zero code unit, zero bytes up to a multiple of eight.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keltarn::project {

// The passphrase this build was configured with; project writers must use the same one.
std::string_view configuredPassphrase();

// An enciphered text; an empty value has no bytes.
struct SecureValue {
    std::vector<uint8_t> cipher;

    bool empty() const { return cipher.empty(); }
    friend bool operator==(const SecureValue&, const SecureValue&) = default;
};

// Every call derives the key and the cipher context anew; nothing derived from the key is kept.
SecureValue encipher(std::u16string_view text, std::string_view passphrase = configuredPassphrase());

// The text, or none when the bytes cannot be deciphered (a length that is not a multiple of 8).
std::optional<std::u16string> decipher(const SecureValue& value,
                                       std::string_view passphrase = configuredPassphrase());

// What a movie reads for a variable: its deciphered text, the empty text when it cannot be
// deciphered, or "kel_notfound" when the name is absent.
template <class Table>
std::u16string lookupVariable(const Table& table, std::u16string_view name,
                              std::string_view passphrase = configuredPassphrase()) {
    const auto found = table.find(name);
    if (found == table.end()) return u"kel_notfound";
    return decipher(found->second, passphrase).value_or(std::u16string());
}

}  // namespace keltarn::project
