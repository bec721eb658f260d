// Random tokens and codes, their hashes and base64, all through libsodium.
#include "cloud/Secrets.h"

#include <sodium.h>

#include <array>
#include <cctype>
#include <stdexcept>

namespace dogbed::cloud {

namespace {

// Draws random ids, tokens and transfer codes, hashes secrets for storage and lookup, and converts
// base64. NewTransferCode and CanonicalTransferCode share this alphabet and the layout of four
// groups of four, so a change to one needs the same change in the other. A typed code goes through
// CanonicalTransferCode before SecretHash, because the hash depends on every byte. Changing the
// alphabet or the hash would leave codes already stored unmatched.
constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

std::string ToHex(const unsigned char* bytes, size_t size) {
    // sodium_bin2hex also writes a terminating zero, so 16 bytes need room for 33 characters; the
    // zero is then dropped.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

}  // namespace

void InitSecrets() {
    // sodium_init gives 1 when the library is already set up, so calling this again is harmless;
    // only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string NewAccountId() {
    std::array<unsigned char, 16> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    return ToHex(bytes.data(), bytes.size());
}

std::string NewToken() {
    std::array<unsigned char, 32> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The length includes the terminating zero: 44 for 32 bytes. The text is cut at that zero
    // below, leaving 43 characters.
    std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), variant);
    text.resize(text.find('\0'));
    return text;
}

std::string NewTransferCode() {
    std::string code;
    for (int i = 0; i < 16; ++i) {
        // Dashes go in before symbols 4, 8 and 12, so the code is 19 characters long.
        if (i > 0 && i % 4 == 0) code += '-';
        code += kCodeAlphabet[randombytes_uniform(kCodeAlphabet.size())];
    }
    return code;
}

std::optional<std::string> CanonicalTransferCode(std::string_view typed) {
    while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.front()))) typed.remove_prefix(1);
    while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.back()))) typed.remove_suffix(1);
    if (typed.size() != 19) return std::nullopt;
    std::string code;
    for (size_t i = 0; i < typed.size(); ++i) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[i])));
        // Positions 4, 9 and 14 must hold the dashes; a code typed without them has already failed
        // the length test.
        if (i % 5 == 4) {
            if (c != '-') return std::nullopt;
            code += c;
            continue;
        }
        // This runs after the upper-casing, so small letters are covered too: "o1il" becomes
        // "0111". U has no digit to stand for and is refused by the alphabet test.
        if (c == 'O') c = '0';
        if (c == 'I' || c == 'L') c = '1';
        if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
        code += c;
    }
    return code;
}

std::string SecretHash(std::string_view secret) {
    std::array<unsigned char, crypto_generichash_BYTES> hash;
    // No key is given, so equal secrets always give equal hashes, which is what lets SaveStore
    // find a row by its hash.
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    return ToHex(hash.data(), hash.size());
}

bool SameHash(std::string_view a, std::string_view b) {
    // The sizes are compared first because sodium_memcmp reads a.size() bytes from both sides.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string ToBase64(std::string_view bytes) {
    constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
    std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    text.pop_back();  // the terminating zero
    return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
    // libsodium 1.0.18 reads some bytes above 127 as base64 digits ("\xca" as "/"): only the alphabet passes.
    for (char c : text) {
        bool digit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                     c == '/' || c == '=';
        if (!digit) return std::nullopt;
    }
    // Four characters carry three bytes, and the spare three cover a last incomplete group: "QUJD"
    // gets room for 6 bytes and fills 3.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    size_t size = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium reports success even when it stops early, so the end must be
    // compared with the end of the text. No characters are set to be ignored, so line breaks are
    // not skipped.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &size, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace dogbed::cloud
