#pragma once

#include <string>

namespace os {

// A downloaded installer is trusted only with a detached Ed25519 signature (RFC 8032,
// pure Ed25519 over the file's exact bytes) made by the pinned signer:
//   signature: the raw 64 bytes, as `openssl pkeyutl -sign -rawin` writes them;
//   signer:    the raw 32-byte public key.
enum class SignatureCheck
{
    Valid,
    BadSignature,   // wrong length, other signer, or the file was changed
    BadSignerKey,   // the pinned key is no Ed25519 public key
    UnreadableFile,
};

SignatureCheck verifyFileSignature(const std::string &path, const std::string &signature,
                                   const std::string &signerPublicKey);

} // namespace os
