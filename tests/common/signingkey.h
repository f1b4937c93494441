#pragma once
// An Ed25519 key pair of the test's own, standing in for the release key.

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <memory>

struct TestSigningKey {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> Key{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                            &EVP_PKEY_free};
    QByteArray Public() const {
        QByteArray raw(32, '\0');
        size_t size = 32;
        EVP_PKEY_get_raw_public_key(Key.get(), reinterpret_cast<unsigned char *>(raw.data()), &size);
        return raw;
    }
    // The signature in Base64, as the version description carries it.
    QString Sign(const QByteArray &message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, Key.get());
        QByteArray signature(64, '\0');
        size_t size = 64;
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        return QString::fromLatin1(signature.toBase64());
    }
};
