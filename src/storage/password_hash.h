#pragma once

#include <string>

#include "storage/fast_ini_file.h"

namespace velt {

// The access password is kept as "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in
// base64), so that the operator it is meant to stop cannot read it in the settings file.
// The dialog checks every keystroke, so one check must stay well under 20 ms: the
// iteration count is chosen for that, and stored with the hash so that it may change.
inline constexpr int PasswordIterations = 20000;

// The stored form of `password` with a fresh random salt; empty for an empty password
// (no password) or when no random salt could be had.
std::string HashPassword(const std::string& password, int iterations = PasswordIterations);

// Whether `stored` is a hash made by HashPassword (rather than an older plain value).
bool IsPasswordHash(const std::string& stored);

// Whether `typed` is the password kept as `stored`: the whole text, exactly. A plain
// value from an older file is compared as it is; a damaged hash matches nothing.
bool PasswordMatches(const std::string& stored, const std::string& typed);

// A plain "Password" from an older file is replaced by its hash in the store, to be
// written at the next save. True when that was done now.
bool AdoptPlainPassword(TFastIniFile& ini);

} // namespace velt
