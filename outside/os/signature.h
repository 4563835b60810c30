#pragma once

#include <string>

namespace os {

// A downloaded update is trusted only with a detached Ed25519 signature (RFC 8032, pure
// Ed25519 over the message's exact bytes) made by the pinned signer:
//   signature: the raw 64 bytes, as `openssl pkeyutl -sign -rawin` writes them;
//   signer:    the raw 32-byte public key.
// The message is checked as it lies in memory, so what was checked is what is used.
enum class SignatureCheck
{
    Valid,
    BadSignature,   // wrong length, other signer, or the message was changed
    BadSignerKey,   // the pinned key is no Ed25519 public key
};

SignatureCheck verifySignature(const std::string &message, const std::string &signature,
                               const std::string &signerPublicKey);

} // namespace os
