// Known answers for the variable cipher, computed through libcrypto's generic cipher interface
// (not the code path the project uses) and pinned as literal bytes.

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

#include "core/project/project.h"

namespace keltarn::project {
namespace {

constexpr std::string_view kPassphrase = "Unable to comply.";

std::string hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
    return out;
}

// Blowfish through libcrypto's generic interface lives in its legacy provider, which a static
// Windows build of libcrypto does not carry. Loaded for one test and unloaded after it.
class Providers {
public:
    Providers() : m_legacy(OSSL_PROVIDER_load(nullptr, "legacy")), m_default(OSSL_PROVIDER_load(nullptr, "default")) {}
    ~Providers() {
        if (m_legacy) OSSL_PROVIDER_unload(m_legacy);
        if (m_default) OSSL_PROVIDER_unload(m_default);
    }
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;
    bool available() const { return m_legacy && m_default; }

private:
    OSSL_PROVIDER* m_legacy;
    OSSL_PROVIDER* m_default;
};

// Blowfish-CBC through EVP with the key given as the 97 bytes the format defines: the digest's
// hex text, pinned here, plus a zero byte. The plaintext is laid out by hand.
std::vector<uint8_t> referenceEncipher(const std::vector<uint8_t>& plain) {
    const std::string key =
        std::string("0557e9921fcd97df12c4b75e7e18de9b5cdf7a542c96058fd130eaf90057f407df708e17676d81a286840f6bcb4d5de9") +
        '\0';
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(EVP_CIPHER_fetch(nullptr, "BF-CBC", nullptr),
                                                                   EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!cipher || !ctx) return {};
    const unsigned char iv[8] = {};
    EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), cipher.get(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())), 1);
    EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv),
              1);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    std::vector<uint8_t> out(plain.size() + 8);
    int length = 0;
    int tail = 0;
    EXPECT_EQ(EVP_EncryptUpdate(ctx.get(), out.data(), &length, plain.data(), static_cast<int>(plain.size())), 1);
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx.get(), out.data() + length, &tail), 1);
    out.resize(static_cast<size_t>(length + tail));
    return out;
}

TEST(SecureValue, KeyComesFromTheSha384OfThePassphrase) {
    unsigned char digest[48];
    unsigned int length = 0;
    ASSERT_EQ(EVP_Digest(kPassphrase.data(), kPassphrase.size(), digest, &length, EVP_sha384(), nullptr), 1);
    EXPECT_EQ(hex(std::vector<uint8_t>(digest, digest + length)),
              "0557e9921fcd97df12c4b75e7e18de9b5cdf7a542c96058fd130eaf90057f407df708e17676d81a286840f6bcb4d5de9");
}

struct KnownAnswer {
    std::u16string text;
    std::vector<uint8_t> plain;  // UTF-16LE, terminator, zero fill
    const char* cipher;
};

const KnownAnswer kKnownAnswers[] = {
    {u"A", {'A', 0, 0, 0, 0, 0, 0, 0}, "2acdd8e4b88525fc"},
    {u"abc", {'a', 0, 'b', 0, 'c', 0, 0, 0}, "785487342540ad14"},
    {u"abcd", {'a', 0, 'b', 0, 'c', 0, 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0}, "750c7aecd08416f1c7330397d5bc3c79"},
    {u"\u00E9\u20AC", {0xE9, 0, 0xAC, 0x20, 0, 0, 0, 0}, "77b8403726cb4626"},
};

std::vector<uint8_t> unhex(std::string_view text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

TEST(SecureValue, MatchesKnownAnswers) {
    for (const auto& c : kKnownAnswers) {
        EXPECT_EQ(hex(encipher(c.text, kPassphrase).cipher), c.cipher);
        EXPECT_EQ(decipher(SecureValue{unhex(c.cipher)}, kPassphrase), c.text);
    }
}

TEST(SecureValue, KnownAnswersComeFromTheGenericCipherInterface) {
    const Providers providers;
    if (!providers.available()) GTEST_SKIP() << "this libcrypto has no legacy provider";
    for (const auto& c : kKnownAnswers) EXPECT_EQ(hex(referenceEncipher(c.plain)), c.cipher);
}

TEST(SecureValue, LengthsFollowTheTextAndTerminator) {
    // Two bytes per character plus a two-byte terminator, up to a multiple of eight.
    const struct {
        size_t characters;
        size_t bytes;
    } cases[] = {{1, 8}, {3, 8}, {4, 16}, {7, 16}, {8, 24}};
    for (const auto& c : cases) {
        EXPECT_EQ(encipher(std::u16string(c.characters, u'x')).cipher.size(), c.bytes) << c.characters;
    }
    EXPECT_TRUE(encipher(u"").empty());
    EXPECT_EQ(decipher(SecureValue{}), u"");
}

TEST(SecureValue, PlaintextEndsAtTheFirstZeroCodeUnit) {
    const auto value = encipher(std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(decipher(value), u"ab");
}

TEST(SecureValue, AnotherPassphraseGivesAnotherCipher) {
    const auto text = u"same";
    EXPECT_NE(encipher(text, "Unable to comply."), encipher(text, "Able to comply..."));
    EXPECT_NE(decipher(encipher(text, "Able to comply..."), kPassphrase), u"same");
}

TEST(SecureValue, VariableLookupAnswersNotFound) {
    NameTable<SecureValue> table;
    table[u"name"] = encipher(u"value");
    EXPECT_EQ(lookupVariable(table, u"name"), u"value");
    EXPECT_EQ(lookupVariable(table, u"Name"), u"kel_notfound");
}

}  // namespace
}  // namespace keltarn::project
