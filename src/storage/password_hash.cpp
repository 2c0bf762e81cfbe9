/*
 * Hashes and checks the settings password with PBKDF2-HMAC-SHA256 through OpenSSL, stored as
 * "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 hash>". HashPassword builds that text with a
 * random 16-byte salt. Parse splits the text and checks its bounds. PasswordMatches re-derives the
 * hash with the stored salt and count. AdoptPlainPassword converts a plain SETUP Password to this
 * form.
 */
#include "storage/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace velt {

namespace {

constexpr const char* Prefix = "pbkdf2-sha256$";
constexpr size_t SaltBytes = 16;
constexpr size_t HashBytes = 32;
// A hand-edited count must not turn a keystroke into minutes.
constexpr long MaxIterations = 10000000;

using Bytes = std::vector<unsigned char>;

std::string Base64(const Bytes& bytes) {
    // There are four characters for each started group of three bytes: 16 salt bytes give 24
    // characters, and 32 hash bytes give 44.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Empty on malformed text; EVP_DecodeBlock counts padding as zero bytes, which are cut.
Bytes FromBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0)
        return {};
    Bytes bytes(text.size() / 4 * 3);
    const int length =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (length < 0)
        return {};
    size_t padding = 0;
    // For example, a 16-byte salt in 24 characters ends in "==", decodes to 18 bytes, and is cut
    // to 16.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        ++padding;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

Bytes Derive(const std::string& password, const Bytes& salt, int iterations) {
    Bytes hash(HashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(hash.size()), hash.data()) != 1)
        return {};
    return hash;
}

struct ParsedHash {
    int Iterations = 0;
    Bytes Salt;
    Bytes Hash;
};

bool Parse(const std::string& stored, ParsedHash& parsed) {
    if (!IsPasswordHash(stored))
        return false;
    const size_t countStart = std::char_traits<char>::length(Prefix);
    const size_t saltStart = stored.find('$', countStart);
    // With no first '$' the second search is skipped, and either missing '$' rejects the text.
    const size_t hashStart =
        saltStart == std::string::npos ? saltStart : stored.find('$', saltStart + 1);
    if (hashStart == std::string::npos)
        return false;
    const std::string count = stored.substr(countStart, saltStart - countStart);
    // At most eight digits are allowed, so stol cannot overflow; the range check then rejects 0
    // and counts above MaxIterations.
    if (count.empty() || count.size() > 8 ||
        count.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long iterations = std::stol(count);
    if (iterations < 1 || iterations > MaxIterations)
        return false;
    parsed.Iterations = static_cast<int>(iterations);
    parsed.Salt = FromBase64(stored.substr(saltStart + 1, hashStart - saltStart - 1));
    parsed.Hash = FromBase64(stored.substr(hashStart + 1));
    // The salt may be any nonempty length; the hash must be exactly 32 bytes to compare.
    return !parsed.Salt.empty() && parsed.Hash.size() == HashBytes;
}

} // namespace

std::string HashPassword(const std::string& password, int iterations) {
    Bytes salt(SaltBytes);
    if (password.empty() || RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return {};
    const Bytes hash = Derive(password, salt, iterations);
    if (hash.empty())
        return {};
    return Prefix + std::to_string(iterations) + "$" + Base64(salt) + "$" + Base64(hash);
}

bool IsPasswordHash(const std::string& stored) {
    return stored.rfind(Prefix, 0) == 0;
}

bool PasswordMatches(const std::string& stored, const std::string& typed) {
    // Text without the prefix is a plain password and is compared directly.
    if (!IsPasswordHash(stored))
        return stored == typed;
    ParsedHash parsed;
    if (!Parse(stored, parsed))
        return false;
    const Bytes hash = Derive(typed, parsed.Salt, parsed.Iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return hash.size() == parsed.Hash.size() &&
           CRYPTO_memcmp(hash.data(), parsed.Hash.data(), hash.size()) == 0;
}

bool AdoptPlainPassword(TFastIniFile& ini) {
    constexpr const char* Section = "SETUP";
    const std::string stored = ini.ReadString(Section, "Password", "");
    // Nothing is done when no password is set or it is already hashed; a failed hash leaves the
    // plain value in place.
    if (stored.empty() || IsPasswordHash(stored))
        return false;
    const std::string hash = HashPassword(stored);
    if (hash.empty())
        return false;
    ini.WriteString(Section, "Password", hash);
    return true;
}

} // namespace velt
