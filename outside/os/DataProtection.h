#pragma once

#include <string>

namespace os {

// Per-user data protection: bytes sealed here can be opened again only with the same
// user's key. Stands in for the desktop's own user-scoped protection service.
//
// The key is 32 random bytes in userKeyFile(), a file only its owner may read, made on
// the first protectData call. Sealed data is "KDP1", a 12-byte nonce, the ciphertext and
// a 16-byte tag (AES-256-GCM, the four header bytes authenticated too).

// Where the current user's key lives: localAppDataFolder() + "/DataProtection/user.key".
// It sits beside, not inside, the client's data folder, which an update deletes.
std::string userKeyFile();

// Seals plain with the current user's key, making the key when there is none yet.
// False, with sealed emptied, when the key can be neither read nor made.
bool protectData(const std::string &plain, std::string &sealed);

// Opens what protectData sealed. False, with plain emptied, for data of another key,
// changed or cut data, or a missing or unusable key; it never makes a key.
bool unprotectData(const std::string &sealed, std::string &plain);

} // namespace os
