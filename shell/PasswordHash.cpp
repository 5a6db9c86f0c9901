/*
 * Hashes and checks passwords with libsodium. Storing and checking both normalize the password
 * first, so the two sides agree on case and outer blanks. A check chooses its way by the prefix of
 * the stored value: Argon2id verification for a hash, a comparison of digests for other text.
 */
#include "shell/PasswordHash.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace shell {
namespace {

void initSodium()
{
    // sodium_init() gives 1 when the library is already set up, so only a negative result is a
    // failure and calling this before each use is fine.
    if (sodium_init() < 0)
        throw std::runtime_error("The password library could not be initialised.");
}

using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

// An unkeyed digest that only gives two texts the same length for comparison; it is not a form for
// storing passwords.
Digest digestOf(std::string_view text)
{
    Digest digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    return digest;
}

} // namespace

std::string normalizePassword(std::string_view plain)
{
    const auto first = plain.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = plain.find_last_not_of(' ');
    std::string normalized(plain.substr(first, last - first + 1));
    // Only a-z change, so " Abc 1 " becomes "ABC 1": inner blanks and bytes outside ASCII stay as
    // they are.
    for (char& c : normalized) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return normalized;
}

std::string hashPassword(std::string_view plain)
{
    const std::string normalized = normalizePassword(plain);
    if (normalized.empty())
        throw std::invalid_argument("An empty password cannot be stored.");
    initSodium();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // Interactive limits: a log-on waits a fraction of a second, not several.
    if (crypto_pwhash_str_alg(out.data(), normalized.data(), normalized.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("The password hash could not be computed.");
    // The buffer is larger than the text; building from the pointer stops at the terminating zero
    // and leaves out the padding.
    return std::string(out.data());
}

bool isPasswordHash(std::string_view stored)
{
    // Looks at the prefix alone, so a damaged hash still counts as a hash and then fails
    // verification.
    return stored.starts_with(crypto_pwhash_argon2id_STRPREFIX);
}

bool verifyPassword(std::string_view plain, std::string_view stored)
{
    const std::string normalized = normalizePassword(plain);
    if (normalized.empty() || stored.empty())
        return false;
    initSodium();
    if (isPasswordHash(stored)) {
        // libsodium needs a zero-terminated string, which a string_view does not promise.
        const std::string hash(stored);
        return crypto_pwhash_str_verify(hash.c_str(), normalized.data(), normalized.size()) == 0;
    }
    const std::string legacy = normalizePassword(stored);
    if (legacy.empty())
        return false;
    // Digests of equal length, compared in constant time, so neither length nor content leaks.
    const Digest typed = digestOf(normalized);
    const Digest kept = digestOf(legacy);
    return sodium_memcmp(typed.data(), kept.data(), typed.size()) == 0;
}

} // namespace shell
