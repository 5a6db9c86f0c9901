#pragma once

// Passwords of the employee table. A stored password is an Argon2id hash, with its salt, of the
// password in upper case with surrounding blanks removed, so that case and blanks around it do not
// matter at log-on. A stored value that is not such a hash is a password kept as plain text by an
// earlier installation.

#include <string>
#include <string_view>

namespace shell {

// The password as it is compared and hashed: surrounding blanks removed, letters in upper case.
std::string normalizePassword(std::string_view plain);

// The stored form of a password: an Argon2id hash string that carries its own salt and limits.
// Each call uses a fresh salt. Throws std::invalid_argument for a password that is empty once
// normalized, std::runtime_error when the hash cannot be computed (out of memory).
std::string hashPassword(std::string_view plain);

// True when the stored value is a hash made by hashPassword (rather than a plain-text password).
bool isPasswordHash(std::string_view stored);

// True when the typed password matches the stored one: against a hash by Argon2id, against a
// plain-text password by comparing both normalized forms in constant time. An empty stored value,
// or a password that is empty once normalized, never matches.
bool verifyPassword(std::string_view plain, std::string_view stored);

} // namespace shell
