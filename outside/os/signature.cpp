/*
 * Verifies a detached Ed25519 signature through OpenSSL's EVP interface. The key is tested before
 * the signature, so a bad key is reported as such even when the signature is bad too. Both OpenSSL
 * objects sit in a unique_ptr, which frees them on every return.
 */
#include "os/signature.h"

#include <memory>
#include <openssl/evp.h>

namespace os {

namespace {

constexpr std::size_t ed25519SignatureBytes = 64;
constexpr std::size_t ed25519KeyBytes = 32;

struct KeyDeleter { void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); } };
struct ContextDeleter { void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); } };

} // namespace

SignatureCheck verifySignature(const std::string &message, const std::string &signature,
                               const std::string &signerPublicKey)
{
    if (signerPublicKey.size() != ed25519KeyBytes)
        return SignatureCheck::BadSignerKey;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(signerPublicKey.data()),
        signerPublicKey.size()));
    if (!key)
        return SignatureCheck::BadSignerKey;

    if (signature.size() != ed25519SignatureBytes)
        return SignatureCheck::BadSignature;

    // Ed25519 signs the message in one pass, so the whole message is verified at once.
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    // The digest stays null because Ed25519 does its own hashing and OpenSSL takes no digest for
    // it. A failed set-up counts as BadSignature, so it can never pass as Valid.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return SignatureCheck::BadSignature;
    const int verdict = EVP_DigestVerify(
        context.get(), reinterpret_cast<const unsigned char *>(signature.data()), signature.size(),
        reinterpret_cast<const unsigned char *>(message.data()), message.size());
    // Errors may come back as negative numbers, so only exactly 1 is a match.
    return verdict == 1 ? SignatureCheck::Valid : SignatureCheck::BadSignature;
}

} // namespace os
