#include "core/project/secure_value.h"

#define OPENSSL_SUPPRESS_DEPRECATED  // the low-level Blowfish calls are the documented way to run raw CBC
#include <openssl/blowfish.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>

namespace keltarn::project {
namespace {

constexpr size_t kBlockSize = 8;
constexpr size_t kKeySize = 97;  // 96 hex digits and a zero byte

// Owns a key schedule for one call and wipes it afterwards: nothing derived from the key outlives
// the encipher or decipher that built it.
class CipherContext {
public:
    explicit CipherContext(std::string_view passphrase) {
        std::array<unsigned char, 48> digest{};
        unsigned int digestLength = 0;
        EVP_Digest(passphrase.data(), passphrase.size(), digest.data(), &digestLength, EVP_sha384(), nullptr);
        std::array<unsigned char, kKeySize> key{};
        static constexpr char kHex[] = "0123456789abcdef";
        for (size_t i = 0; i < digest.size(); ++i) {
            key[2 * i] = static_cast<unsigned char>(kHex[digest[i] >> 4]);
            key[2 * i + 1] = static_cast<unsigned char>(kHex[digest[i] & 0x0F]);
        }
        key[96] = 0;
        BF_set_key(&m_schedule, static_cast<int>(key.size()), key.data());
        OPENSSL_cleanse(key.data(), key.size());
        OPENSSL_cleanse(digest.data(), digest.size());
    }
    ~CipherContext() { OPENSSL_cleanse(&m_schedule, sizeof m_schedule); }
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;

    // CBC with an all-zero initialisation vector, in place; `bytes` holds whole blocks.
    void run(std::vector<uint8_t>& bytes, int direction) {
        unsigned char iv[kBlockSize] = {};
        BF_cbc_encrypt(bytes.data(), bytes.data(), static_cast<long>(bytes.size()), &m_schedule, iv, direction);
    }

private:
    BF_KEY m_schedule{};
};

}  // namespace

std::string_view configuredPassphrase() { return KELTARN_PASSPHRASE; }

SecureValue encipher(std::u16string_view text, std::string_view passphrase) {
    if (text.empty()) return {};
    // The text, one zero code unit, zero bytes up to a whole number of blocks.
    const size_t plainSize = 2 * text.size() + 2;
    std::vector<uint8_t> bytes((plainSize + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    CipherContext(passphrase).run(bytes, BF_ENCRYPT);
    return SecureValue{std::move(bytes)};
}

std::optional<std::u16string> decipher(const SecureValue& value, std::string_view passphrase) {
    if (value.empty()) return std::u16string();
    if (value.cipher.size() % kBlockSize != 0) return std::nullopt;
    std::vector<uint8_t> bytes(value.cipher);
    CipherContext(passphrase).run(bytes, BF_DECRYPT);
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        text.push_back(unit);
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return text;
}

}  // namespace keltarn::project
