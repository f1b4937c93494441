#pragma once
// What the update check decides before anything runs: which version is newer,
// what the version description says, and whether a download is the one the
// release key signed.

#include <QByteArray>
#include <QString>

#include <optional>

// Compares dotted versions number by number ("2.10" is newer than "2.9"; "2.4"
// equals "2.4.0"): below zero when a is older, zero when equal, above when newer.
// A part that is not a number counts as 0.
int CompareVersions(const QString &a, const QString &b);

// The version description: an XML document whose root holds one element per tag.
struct TQVXVersionDescription {
    QString Version;       // mxVersion
    QString Download;      // mxDownload
    QString ClientName;    // mxClientSideName
    QString RunParameters; // mxRunParameters
    QString Product;       // mxProduct
    QString Sha256;        // mxSHA256: the download's digest, 64 hexadecimal digits
    QString Signature;     // mxSignature: Ed25519 over the digest's text, in Base64
};

// None when the text is not well-formed or names no version or no download.
std::optional<TQVXVersionDescription> ParseVersionDescription(const QByteArray &xml);

// The hexadecimal SHA-256 of a file; empty when it cannot be read.
QString FileSha256(const QString &path);

// True when the file's digest is the described one and the signature over that
// digest verifies with the raw 32-byte Ed25519 public key.
bool VerifyDownload(const QString &path, const TQVXVersionDescription &description, const QByteArray &publicKey);

// The release key's public half built into Quivex.
QByteArray ReleasePublicKey();
