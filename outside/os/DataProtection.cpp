/*
 * Seals and opens byte strings with AES-256-GCM under a per-user key kept in a file. protectData()
 * reads the key, making it first if needed, and passes it to seal(); unprotectData() only reads it
 * and passes it to unseal(). Both wipe their copy of the key and empty the output on failure, so
 * the helpers may leave partial results behind. Every sealed string has the layout magic, nonce,
 * ciphertext, tag, which seal() and unseal() must agree on.
 */
#include "os/DataProtection.h"

#include "os/folders.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

constexpr char kMagic[] = {'K', 'D', 'P', '1'};
constexpr std::size_t kMagicBytes = sizeof kMagic;
constexpr std::size_t kKeyBytes = 32;    // AES-256
constexpr std::size_t kNonceBytes = 12;  // the GCM standard nonce
constexpr std::size_t kTagBytes = 16;
constexpr std::size_t kOverheadBytes = kMagicBytes + kNonceBytes + kTagBytes;

using Key = std::array<unsigned char, kKeyBytes>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string keyFolder()
{
    return localAppDataFolder() + "/DataProtection";
}

bool makeKeyFolder()
{
    // Outer folders come before the ones inside them, and the chain stops at the first failure.
    return makePrivateFolder(homeFolder() + "/AppData") && makePrivateFolder(localAppDataFolder())
        && makePrivateFolder(keyFolder());
}

// A key file counts only when it is ours, readable by nobody else and exactly one key
// long; anything else is refused rather than trusted or replaced.
bool readKey(Key &key)
{
    // O_NOFOLLOW makes the open fail when the key's name is a symbolic link.
    const int fd = ::open(userKeyFile().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info = {};
    // The checks use the open descriptor, so they describe the very file that is read, even if the
    // name is replaced meanwhile. The mask 077 covers all group and other bits: mode 0600 passes,
    // 0640 is refused.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(kKeyBytes)
        && ::read(fd, key.data(), kKeyBytes) == static_cast<ssize_t>(kKeyBytes);
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The key is written whole into a private temporary file and then linked to its name,
// so a second process making a key at the same moment either wins or reads ours, and
// nobody ever reads half a key.
bool makeKey()
{
    if (!makeKeyFolder())
        return false;
    Key key = {};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return false;
    std::string temporary = keyFolder() + "/user.key.XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The data is flushed to disk before the link below, so the final name does not appear ahead
    // of its contents.
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link() never replaces an existing name, as rename() would. EEXIST therefore counts as
    // success: another key file is already there, and readOrMakeKey() reads that one.
    ok = ok && (::link(temporary.c_str(), userKeyFile().c_str()) == 0 || errno == EEXIST);
    ::unlink(temporary.c_str());
    return ok;
}

bool readOrMakeKey(Key &key)
{
    // The key is read back even after makeKey() succeeds, because the file may hold another
    // process's key. An existing file that readKey() refuses stays untouched, and the whole call
    // fails.
    return readKey(key) || (makeKey() && readKey(key));
}

const unsigned char *bytes(const std::string &text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

unsigned char *bytes(std::string &text)
{
    return reinterpret_cast<unsigned char *>(&text[0]);
}

bool seal(const Key &key, const std::string &plain, std::string &sealed)
{
    // GCM ciphertext is as long as the plaintext, so the size is known up front. For 5 plain
    // bytes: 4 + 12 + 5 + 16 = 37, with the nonce at offset 4, the ciphertext at 16 and the tag at
    // 21.
    sealed.assign(kOverheadBytes + plain.size(), '\0');
    std::memcpy(&sealed[0], kMagic, kMagicBytes);
    unsigned char *nonce = bytes(sealed) + kMagicBytes;
    unsigned char *cipher = nonce + kNonceBytes;
    unsigned char *tag = cipher + plain.size();
    // Each call needs a fresh nonce: repeating one under the same key breaks GCM's secrecy and its
    // tag. Sealing the same text twice thus gives different output.
    if (RAND_bytes(nonce, kNonceBytes) != 1)
        return false;

    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    // The update with a null output feeds the magic in as authenticated but unencrypted data, and
    // it must precede the plaintext. The tag exists only after the final step.
    return context
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(sealed), kMagicBytes) == 1
        && EVP_EncryptUpdate(context.get(), cipher, &length, bytes(plain),
                             static_cast<int>(plain.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), cipher + length, &length) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) == 1;
}

bool unseal(const Key &key, const std::string &sealed, std::string &plain)
{
    // The length check comes first, so the subtraction below cannot wrap. Exactly 32 bytes is
    // valid and opens to an empty string.
    if (sealed.size() < kOverheadBytes || std::memcmp(sealed.data(), kMagic, kMagicBytes) != 0)
        return false;
    const std::size_t cipherBytes = sealed.size() - kOverheadBytes;
    const unsigned char *nonce = bytes(sealed) + kMagicBytes;
    const unsigned char *cipher = nonce + kNonceBytes;
    // OpenSSL wants a writable tag buffer even when it only reads it.
    std::array<unsigned char, kTagBytes> tag = {};
    std::memcpy(tag.data(), cipher + cipherBytes, kTagBytes);

    plain.assign(cipherBytes, '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    // Mirrors the order in seal(). The expected tag must be set before the final step, which
    // compares it and fails if the key, magic, nonce, ciphertext or tag differs. By then plain
    // already holds unverified bytes, so it must not be used unless this returns true.
    return context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(sealed), kMagicBytes) == 1
        && EVP_DecryptUpdate(context.get(), bytes(plain), &length, cipher,
                             static_cast<int>(cipherBytes)) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &length) == 1;
}

} // namespace

std::string userKeyFile()
{
    return keyFolder() + "/user.key";
}

bool protectData(const std::string &plain, std::string &sealed)
{
    Key key = {};
    const bool ok = readOrMakeKey(key) && seal(key, plain, sealed);
    // Runs on success and failure alike; unlike a plain memset, this call is not optimised away.
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok)
        sealed.clear();
    return ok;
}

bool unprotectData(const std::string &sealed, std::string &plain)
{
    Key key = {};
    const bool ok = readKey(key) && unseal(key, sealed, plain);
    OPENSSL_cleanse(key.data(), key.size());
    // Drops whatever unseal() decrypted before its tag check failed.
    if (!ok)
        plain.clear();
    return ok;
}

} // namespace os
