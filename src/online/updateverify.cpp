/*
 * Decides what the update check trusts. CompareVersions orders dotted versions, and
 * ParseVersionDescription fills a TQVXVersionDescription from the XML. VerifyDownload accepts a
 * file only when its FileSha256 matches the description and the Ed25519 signature over that digest
 * verifies with the given key, such as the one ReleasePublicKey returns.
 */
#include "online/updateverify.h"

#include "online/releasekey.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <openssl/evp.h>

#include <memory>

int CompareVersions(const QString &a, const QString &b) {
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    // Missing parts read as empty and so as 0. "2.4" against "2.4.0" compares 4 with 4, then 0
    // with 0, giving 0. "2.10" against "2.9" stops at 10 > 9 and gives 1.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qulonglong l = left.value(i).toULongLong();
        const qulonglong r = right.value(i).toULongLong();
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

std::optional<TQVXVersionDescription> ParseVersionDescription(const QByteArray &xml) {
    TQVXVersionDescription d;
    QXmlStreamReader reader(xml);
    const std::pair<const char *, QString TQVXVersionDescription::*> tags[] = {
        {"mxVersion", &TQVXVersionDescription::Version},
        {"mxDownload", &TQVXVersionDescription::Download},
        {"mxClientSideName", &TQVXVersionDescription::ClientName},
        {"mxRunParameters", &TQVXVersionDescription::RunParameters},
        {"mxProduct", &TQVXVersionDescription::Product},
        {"mxSHA256", &TQVXVersionDescription::Sha256},
        {"mxSignature", &TQVXVersionDescription::Signature},
    };
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        // Start elements match at any depth, and a tag that appears twice keeps the text of the
        // last one.
        for (const auto &[tag, field] : tags)
            if (reader.name() == QLatin1String(tag)) d.*field = reader.readElementText().trimmed();
    }
    // Only the version and the download are required; absent fields stay empty, and an empty
    // Sha256 or Signature later fails VerifyDownload.
    if (reader.hasError() || d.Version.isEmpty() || d.Download.isEmpty()) return std::nullopt;
    return d;
}

QString FileSha256(const QString &path) {
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A failed open or a failed read both give the empty text, which VerifyDownload treats as a
    // mismatch.
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

bool VerifyDownload(const QString &path, const TQVXVersionDescription &description, const QByteArray &publicKey) {
    const QString digest = FileSha256(path);
    if (digest.isEmpty() || digest.compare(description.Sha256, Qt::CaseInsensitive) != 0) return false;
    const QByteArray signature =
        QByteArray::fromBase64(description.Signature.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A Base64 error yields an empty array, so it fails this size check just like a signature of
    // the wrong length.
    if (signature.size() != 64 || publicKey.size() != 32) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()), 32),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 signs the message itself, so no digest algorithm is named here and the check must be
    // the one-shot EVP_DigestVerify below.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // The signed message is the digest as the description writes it, in lower case.
    const QByteArray message = digest.toLower().toLatin1();
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

QByteArray ReleasePublicKey() {
    // The private half that signs releases is kept off this repository; the build chooses the public half.
    return QByteArray::fromBase64(QUIVEX_RELEASE_PUBLIC_KEY);
}
