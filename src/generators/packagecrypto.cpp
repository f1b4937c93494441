/*
 * Implements package::Crypto with OpenSSL: each Sha256 call hands out its own hasher, DeriveKey
 * runs PBKDF2-HMAC-SHA256 into a 32-byte key held by the object, and Seal and Open run AES-256-GCM
 * in place on the caller's buffer. DeriveKey must succeed before Seal or Open, because Start
 * refuses an unkeyed context. Each Seal or Open reinitialises the one cipher context with the
 * given nonce and feeds the additional data before the payload. Lengths above INT_MAX are refused,
 * because OpenSSL takes them as int.
 */
#include "generators/packagecrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace {

class OpenSslHash : public package::Crypto::Hash {
  public:
    // The hash is usable only if both the allocation and the SHA-256 init succeed. After any
    // failed step m_ok stays false, so Finish reports the failure once, at the end.
    OpenSslHash() : m_ctx(EVP_MD_CTX_new()) { m_ok = m_ctx && EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr) == 1; }
    ~OpenSslHash() override { EVP_MD_CTX_free(m_ctx); }
    void Add(const void *data, std::size_t size) override { m_ok = m_ok && EVP_DigestUpdate(m_ctx, data, size) == 1; }
    package::Digest Finish() override {
        package::Digest d{};
        // n receives the length actually written; any length other than the digest's counts as a
        // failure.
        unsigned int n = 0;
        // A failed hash answers with all zero bytes, which no record's digest matches by chance.
        if (!m_ok || EVP_DigestFinal_ex(m_ctx, d.data(), &n) != 1 || n != d.size()) d.fill(0);
        return d;
    }

  private:
    EVP_MD_CTX *m_ctx;
    bool m_ok = false;
};

class OpenSslCrypto : public package::Crypto {
  public:
    OpenSslCrypto() : m_ctx(EVP_CIPHER_CTX_new()) {}
    ~OpenSslCrypto() override {
        EVP_CIPHER_CTX_free(m_ctx);
        // The derived key is wiped when the object is destroyed.
        m_key.fill(0);
    }
    std::unique_ptr<Hash> Sha256() override { return std::make_unique<OpenSslHash>(); }
    bool Random(void *data, std::size_t size) override {
        // Larger requests fail rather than being truncated to an int length.
        return size <= INT_MAX && RAND_bytes(static_cast<unsigned char *>(data), static_cast<int>(size)) == 1;
    }
    bool DeriveKey(std::string_view password, const std::vector<unsigned char> &salt,
                   std::uint32_t iterations) override {
        // A failed derivation, zero iterations or an out-of-range count leaves m_keyed false, so
        // an earlier key can no longer be used by Seal or Open.
        m_keyed = iterations > 0 && iterations <= INT_MAX &&
                  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                                    static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                                    static_cast<int>(m_key.size()), m_key.data()) == 1;
        return m_keyed;
    }
    bool Seal(const package::Nonce &nonce, std::string_view aad, unsigned char *data, std::size_t size,
              package::Tag &tag) override {
        int n = 0;
        if (!Start(nonce, aad, true) || size > INT_MAX) return false;
        // The update is skipped for an empty payload, so a zero-length seal still yields a tag.
        if (size && EVP_EncryptUpdate(m_ctx, data, &n, data, static_cast<int>(size)) != 1) return false;
        return EVP_EncryptFinal_ex(m_ctx, data + n, &n) == 1 &&
               EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) == 1;
    }
    Opened Open(const package::Nonce &nonce, std::string_view aad, unsigned char *data, std::size_t size,
                const package::Tag &tag) override {
        int n = 0;
        package::Tag expected = tag;
        if (!Start(nonce, aad, false) || size > INT_MAX) return Opened::Failed;
        if (size && EVP_DecryptUpdate(m_ctx, data, &n, data, static_cast<int>(size)) != 1) return Opened::Failed;
        if (EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(expected.size()), expected.data()) != 1)
            return Opened::Failed;
        // The data has already been decrypted in place, so a caller must discard it on
        // TagMismatch. Failed covers setup and update errors only.
        return EVP_DecryptFinal_ex(m_ctx, data + n, &n) == 1 ? Opened::Ok : Opened::TagMismatch;
    }

  private:
    // Two-step init: first the cipher and the nonce length are set, then the key and the nonce; an
    // update with no output buffer feeds the additional data.
    bool Start(const package::Nonce &nonce, std::string_view aad, bool encrypt) {
        if (!m_ctx || !m_keyed || aad.size() > INT_MAX) return false;
        int n = 0;
        const auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
        const auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
        return init(m_ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
               EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
               init(m_ctx, nullptr, nullptr, m_key.data(), nonce.data()) == 1 &&
               update(m_ctx, nullptr, &n, reinterpret_cast<const unsigned char *>(aad.data()),
                      static_cast<int>(aad.size())) == 1;
    }

    EVP_CIPHER_CTX *m_ctx;
    std::array<unsigned char, 32> m_key{};
    bool m_keyed = false;
};

} // namespace

std::unique_ptr<package::Crypto> NewPackageCrypto() { return std::make_unique<OpenSslCrypto>(); }
