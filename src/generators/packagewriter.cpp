/*
 * Turns build settings into a package file. PlanPackage walks the source entries through
 * PlanBuilder, which gives each file and folder a checked Windows name in the ANSI code page and
 * refuses two sources whose upper-cased names collide. WritePackage checks the inputs, copies the
 * stub and writes length-prefixed blocks: launcher, manifest, each planned file, the script last.
 * RecordWriter scrambles each record when asked, then hashes it for the manifest or seals it chunk
 * by chunk; without a password the manifest is overwritten in place once every record is hashed.
 */
#include "generators/packagewriter.h"

#include "generators/packagecrypto.h"
#include "generators/packageinputs.h"
#include "platform/codepage.h"
#include "platform/replacefile.h"
#include "settings/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <memory>

namespace {

// The read buffer's size; separate from package::ChunkSize, the 64 KiB sealing unit, so one full
// read feeds 16 sealed chunks.
constexpr qint64 ChunkSize = 1 << 20;

TQVXFailure Failure(TQVXMsg message, const QString &a1 = {}, const QString &a2 = {}, const QString &a3 = {}) {
    QString text = Msg(message);
    for (const QString &arg : {a1, a2, a3})
        if (text.contains(QLatin1Char('%'))) text = text.arg(arg);
    return TQVXFailure{text.toStdString()};
}

// Collects the names of a plan and finds two sources that would share one on Windows.
class PlanBuilder {
  public:
    // The plan is held by reference and must outlive the builder that fills it.
    PlanBuilder(TQVXPackagePlan &plan, int codePage) : m_plan(plan), m_codePage(codePage) {}

    // The package name of a relative path ("docs/sub/a.txt" as "docs\sub\a.txt"), checked.
    TQVXResult<std::string> Name(const QString &relative, const QString &source, bool folder) {
        // Slashes become backslashes before the code-page conversion; a name the code page cannot
        // hold, or that IsSafeName refuses, fails showing the source and the code page.
        const QString windows = QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
        const auto bytes = Utf8ToCodePage(windows.toStdString(), m_codePage);
        if (!bytes || !package::IsSafeName(*bytes, folder))
            return Failure(TQVXMsg::Msg_NameNotStorable, QDir::toNativeSeparators(source), QString::number(m_codePage));
        // Windows file systems upper-case each character on its own: "ß" stays, so "ß.txt" and "SS.txt" are two files.
        QString key = windows;
        for (QChar &c : key)
            c = c.toUpper();
        // A folder's trailing backslash is dropped from the key, so a folder "Docs\" and a file
        // "docs" both key as "DOCS" and collide.
        if (key.endsWith(QLatin1Char('\\'))) key.chop(1);
        if (const auto other = m_sources.constFind(key); other != m_sources.constEnd())
            return Failure(TQVXMsg::Msg_SameNameInPackage, windows, QDir::toNativeSeparators(*other),
                           QDir::toNativeSeparators(source));
        // Each accepted name is remembered, so a later colliding one fails naming both sources.
        m_sources.insert(key, source);
        return *bytes;
    }

    TQVXResult<void> AddFile(const QString &relative, const QFileInfo &info) {
        // A plain size already past a 32-bit record length can never be stored; WritePackage
        // checks the sealed size again.
        if (info.size() > static_cast<qint64>(package::MostRecordSize))
            return Failure(TQVXMsg::Msg_FileTooLarge, QDir::toNativeSeparators(info.filePath()));
        auto name = Name(relative, info.filePath(), false);
        if (!name) return TQVXFailure{name.error()};
        m_plan.Files.push_back({std::move(*name), info.filePath(), info.size()});
        return {};
    }

    TQVXResult<void> AddFolder(const QString &relative, const QString &source) {
        auto name = Name(relative, source, true);
        if (!name) return TQVXFailure{name.error()};
        m_plan.Folders.push_back(std::move(*name));
        return {};
    }

    // Every file and subfolder below folder, in name order; the mask picks the files. Nothing
    // outside root is reached: links to folders are not entered, a link to a file counts only
    // when the file lies inside root.
    TQVXResult<void> Walk(const QString &root, const QString &folder, const QString &relative, const QString &mask) {
        const QFileInfo info(folder);
        // Listing needs read and search permission; lacking either fails the whole plan.
        if (!info.isReadable() || !info.isExecutable()) return Failure(TQVXMsg::Msg_CannotReadSource, folder);
        // Hidden and system entries are taken too, ordered case-insensitively.
        const QFileInfoList children = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &child : children) {
            const QString childRelative = relative + QLatin1Char('\\') + child.fileName();
            // A link whose target is gone is recorded as skipped, not failed.
            if (child.isSymLink() && !child.exists()) {
                Skip(child, TQVXMsg::Msg_SkippedDangling);
            } else if (child.isDir()) {
                // A link to a folder could lead back up the tree; the folder itself is packed where it lies.
                if (child.isSymLink()) {
                    Skip(child, Inside(root, child) ? TQVXMsg::Msg_SkippedFolderLink : TQVXMsg::Msg_SkippedLinkOut);
                    continue;
                }
                // Each folder is added, with a trailing backslash, before its contents, so a
                // parent precedes its subfolders in Folders.
                if (auto added = AddFolder(childRelative + QLatin1Char('\\'), child.filePath()); !added) return added;
                if (auto walked = Walk(root, child.filePath(), childRelative, mask); !walked) return walked;
            } else if (!MatchesMask(child.fileName(), mask)) {
                continue;
            } else if (!child.isFile()) {
                // A matching pipe, device or socket is recorded as skipped.
                Skip(child, TQVXMsg::Msg_SkippedSpecial);
            } else if (child.isSymLink() && !Inside(root, child)) {
                Skip(child, TQVXMsg::Msg_SkippedLinkOut);
            } else {
                // An unreadable file fails the plan rather than being skipped.
                if (!child.isReadable()) return Failure(TQVXMsg::Msg_CannotReadSource, child.filePath());
                if (auto added = AddFile(childRelative, child); !added) return added;
            }
        }
        return {};
    }

  private:
    void Skip(const QFileInfo &what, TQVXMsg why) {
        m_plan.Skipped.push_back({QDir::toNativeSeparators(what.filePath()), Msg(why)});
    }
    // Whether the link's final target is the canonical root or lies below it.
    static bool Inside(const QString &root, const QFileInfo &link) {
        // canonicalFilePath resolves every link and is empty for a missing target; root is already
        // canonical. Comparing with root plus '/' keeps "/data/bc" out of a root "/data/b".
        const QString target = link.canonicalFilePath();
        return !target.isEmpty() && (target == root || target.startsWith(root + QLatin1Char('/')));
    }

    TQVXPackagePlan &m_plan;
    int m_codePage;
    QHash<QString, QString> m_sources; // upper-case name -> the source stored under it
};

bool WriteAll(QFile &out, const void *data, qint64 size) {
    return out.write(static_cast<const char *>(data), size) == size;
}

// Four bytes, little-endian: 0x01020304 is written 04 03 02 01.
bool WriteLength(QFile &out, std::uint32_t size) {
    const unsigned char b[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    return WriteAll(out, b, 4);
}

// Writes one record as it streams past: scrambled when asked, and then either
// hashed for the manifest or sealed chunk by chunk under the package key.
class RecordWriter {
  public:
    // m_manifest and m_name refer to the caller's digest and name, which must outlive the writer.
    // m_hash is made only when not sealing and is only used then.
    RecordWriter(QFile &out, package::Crypto &crypto, bool scramble, bool seal, const package::Digest &manifest,
                 std::size_t fileCount, std::size_t position, std::string_view name, std::uint64_t plainSize)
        : m_out(out), m_crypto(crypto), m_scramble(scramble), m_seal(seal), m_manifest(manifest),
          m_fileCount(fileCount), m_position(position), m_name(name), m_left(plainSize),
          m_hash(seal ? nullptr : crypto.Sha256()) {}

    // Takes the next bytes of the record, in pieces of any size.
    bool Add(unsigned char *data, std::size_t size) {
        // m_left counts plain bytes still expected; a piece beyond the declared size is refused.
        if (size > m_left) return false;
        // The caller's bytes are changed in place, scrambled and then sealed, so the hash and the
        // seal both cover the scrambled bytes.
        if (m_scramble) m_scrambler.Encode(data, size);
        m_left -= size;
        if (!m_seal) {
            m_hash->Add(data, size);
            return WriteAll(m_out, data, static_cast<qint64>(size));
        }
        while (size > 0) {
            // Whole chunks that are not the last are sealed where they lie, without a copy.
            if (m_pending.empty() && size >= package::ChunkSize && (size > package::ChunkSize || m_left > 0)) {
                if (!Seal(data, package::ChunkSize, false)) return false;
                data += package::ChunkSize;
                size -= package::ChunkSize;
                continue;
            }
            // Otherwise bytes gather in m_pending up to one chunk, so pieces of any size still
            // seal as exact ChunkSize chunks.
            const std::size_t take = std::min(size, package::ChunkSize - m_pending.size());
            m_pending.insert(m_pending.end(), data, data + take);
            data += take;
            size -= take;
            // A full chunk with more to come is sealed now; the last one waits for Finish.
            if (m_pending.size() == package::ChunkSize && (size > 0 || m_left > 0) && !SealPending(false)) return false;
        }
        return true;
    }
    // Seals the last chunk, or gives the record's SHA-256 to the manifest.
    bool Finish(package::Digest &digest) {
        // Finishing before every declared byte arrived fails. An empty sealed record still seals
        // one empty last chunk, so it carries a tag.
        if (m_left != 0) return false;
        if (!m_seal) {
            digest = m_hash->Finish();
            return true;
        }
        return SealPending(true);
    }

  private:
    bool Seal(unsigned char *data, std::size_t size, bool last) {
        package::Tag tag;
        // The nonce comes from the record's position and chunk number; the associated data binds
        // manifest digest, file count, position, name, chunk number and last flag. m_chunk grows
        // only after a successful seal.
        if (!m_crypto.Seal(package::ChunkNonce(m_position, m_chunk),
                           package::ChunkAad(m_manifest, m_fileCount, m_position, m_name, m_chunk, last), data, size,
                           tag))
            return false;
        ++m_chunk;
        return WriteAll(m_out, data, static_cast<qint64>(size)) &&
               WriteAll(m_out, tag.data(), static_cast<qint64>(tag.size()));
    }
    bool SealPending(bool last) {
        const bool sealed = Seal(m_pending.data(), m_pending.size(), last);
        m_pending.clear();
        return sealed;
    }

    QFile &m_out;
    package::Crypto &m_crypto;
    bool m_scramble, m_seal;
    const package::Digest &m_manifest;
    std::size_t m_fileCount, m_position;
    std::string_view m_name;
    std::uint64_t m_left;
    std::uint64_t m_chunk = 0;
    std::unique_ptr<package::Crypto::Hash> m_hash;
    package::Scrambler m_scrambler;
    std::vector<unsigned char> m_pending; // plain bytes of the chunk being filled
};

} // namespace

bool MatchesMask(const QString &fileName, const QString &mask) {
    // A blank mask takes every file. Otherwise each ';'-separated pattern is trimmed and matched
    // as a wildcard against the whole name, ignoring case: "*.txt; *.md" takes "Notes.TXT".
    if (mask.trimmed().isEmpty()) return true;
    for (QString pattern : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        // As on Windows, "*.*" and "*" take every file, with or without an extension.
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch()) return true;
    }
    return false;
}

// Each CR, LF or CR LF becomes CR LF and the last line gets one too: "a\r\n\nb" becomes
// "a\r\n\r\nb\r\n". Empty text stays empty.
std::string ScriptLinesCrLf(const std::string &text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            out.append(text, i, std::string::npos).append("\r\n");
            break;
        }
        out.append(text, i, end - i).append("\r\n");
        // CR followed by LF is one break and skips two characters; a lone CR or LF skips one.
        i = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return out;
}

TQVXResult<TQVXPackagePlan> PlanPackage(const QString &scriptName, const QList<TQVXSourceEntry> &entries,
                                        int ansiCodePage) {
    TQVXPackagePlan plan;
    PlanBuilder builder(plan, ansiCodePage);
    for (const TQVXSourceEntry &entry : entries) {
        // Paths are typed the Windows way too, also where the system separates with '/' alone.
        const QString path = QString(entry.Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo info(path);
        if (entry.IsFolder()) {
            if (!info.isDir()) return Failure(TQVXMsg::Msg_SourceMissing, entry.Path);
            if (entry.Mask.contains(QLatin1Char('/')) || entry.Mask.contains(QLatin1Char('\\')))
                return Failure(TQVXMsg::Msg_MaskHasFolder, entry.Mask);
            // The folder is stored under the last component of its cleaned path; "/" has none, and
            // a path that cleans to "." or "..", as "a/.." or "..", is refused showing its
            // absolute form.
            const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
            if (name.isEmpty()) return Failure(TQVXMsg::Msg_FolderIsRoot, entry.Path);
            if (name == QLatin1String(".") || name == QLatin1String(".."))
                return Failure(TQVXMsg::Msg_FolderHasNoName, entry.Path,
                               QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath())));
            if (auto added = builder.AddFolder(name, entry.Path); !added) return TQVXFailure{added.error()};
            // The walk is bounded by the folder's canonical path, which Inside compares link
            // targets against.
            if (auto walked = builder.Walk(info.canonicalFilePath(), info.filePath(), name, entry.Mask); !walked)
                return TQVXFailure{walked.error()};
        } else {
            if (info.exists() && !info.isFile() && !info.isDir())
                return Failure(TQVXMsg::Msg_NotARegularFile, entry.Path);
            if (!info.isFile()) return Failure(TQVXMsg::Msg_SourceMissing, entry.Path);
            if (!info.isReadable()) return Failure(TQVXMsg::Msg_CannotReadSource, entry.Path);
            // A single file entry sits at the package's top level under its file name alone.
            if (auto added = builder.AddFile(info.fileName(), info); !added) return TQVXFailure{added.error()};
        }
    }
    // The script's name goes through Name too, so it cannot share a name with any planned file or
    // folder.
    auto script = builder.Name(scriptName, scriptName, false);
    if (!script) return TQVXFailure{script.error()};
    plan.ScriptName = std::move(*script);
    return plan;
}

TQVXResult<std::string> PackagePassword(const QString &password, int ansiCodePage) {
    // The key is derived from UTF-8, so every character a user can type is a password character.
    Q_UNUSED(ansiCodePage);
    return password.toStdString();
}

TQVXResult<bool> WritePackage(const TQVXCompileSettings &s, const std::function<void(int)> &progress,
                              TQVXBuildControl *control) {
    auto planned = PlanPackage(s.ScriptName, s.Entries, s.AnsiCodePage);
    if (!planned) return TQVXFailure{planned.error()};
    const TQVXPackagePlan &plan = *planned;
    // The stub and script paths join every planned source; the output may be none of them.
    QStringList inputs{s.StubPath, s.ScriptPath};
    for (const TQVXPackageItem &item : plan.Files)
        inputs << item.Source;
    if (auto distinct = CheckOutputIsNoInput(s.OutputPath, inputs); !distinct) return TQVXFailure{distinct.error()};
    std::string password;
    if (!s.Password.isEmpty()) {
        auto bytes = PackagePassword(s.Password, s.AnsiCodePage);
        if (!bytes) return TQVXFailure{bytes.error()};
        password = std::move(*bytes);
    }
    if (s.ScriptText.size() > package::MostRecordSize) return Failure(TQVXMsg::Msg_FileTooLarge, s.ScriptName);

    QFile stub(s.StubPath);
    if (!stub.open(QIODevice::ReadOnly)) return Failure(TQVXMsg::Msg_StubMissing, QDir::toNativeSeparators(s.StubPath));
    const QByteArray stubBytes = stub.readAll();
    // A short read or an empty stub counts as a missing stub.
    if (stubBytes.size() != stub.size() || stubBytes.isEmpty())
        return Failure(TQVXMsg::Msg_StubMissing, QDir::toNativeSeparators(s.StubPath));
    // A package put in the stub's place would carry its own files into every new package.
    if (ProgramImageLength(stubBytes) != stubBytes.size())
        return Failure(TQVXMsg::Msg_StubHasData, QDir::toNativeSeparators(s.StubPath));

    const std::string launcher = package::LauncherText(plan.ScriptName);
    const std::unique_ptr<package::Crypto> crypto = NewPackageCrypto();
    package::Manifest manifest;
    manifest.Encoded = s.Protect;
    manifest.PasswordProtected = !password.empty();
    manifest.Console = s.Console;
    for (const TQVXPackageItem &item : plan.Files)
        manifest.Files.push_back(item.Name);
    manifest.Files.push_back(plan.ScriptName);
    manifest.Folders = plan.Folders;
    // The launcher's CRC is stored in the manifest.
    manifest.MainBatCrc = package::Crc32(launcher.data(), launcher.size());
    const bool seal = manifest.PasswordProtected;
    // With a password: a fresh random salt, the key derived once and held by crypto for every
    // later Seal, and PasswordCheck sealed over no bytes. Any failure stops before the output is
    // opened.
    if (seal) {
        manifest.Salt.resize(package::SaltSize);
        manifest.Iterations = s.Iterations;
        if (!crypto->Random(manifest.Salt.data(), manifest.Salt.size()) ||
            !crypto->DeriveKey(password, manifest.Salt, manifest.Iterations) ||
            !crypto->Seal(package::CheckNonce(), package::CheckAad, nullptr, 0, manifest.PasswordCheck))
            return Failure(TQVXMsg::Msg_CannotWriteOutput, QDir::toNativeSeparators(s.OutputPath),
                           QStringLiteral("no key could be made"));
    } else {
        // Placeholders of the digests' length: the manifest is written again once the records are hashed.
        manifest.Sha256.resize(manifest.Files.size());
    }
    // Hashes the manifest body, returns the digest through digest and the text as body followed by
    // its check section.
    const auto manifestText = [&manifest, &crypto](package::Digest &digest) {
        const std::string body = package::WriteManifest(manifest);
        const auto hash = crypto->Sha256();
        hash->Add(body.data(), body.size());
        digest = hash->Finish();
        return body + package::ManifestCheck(digest);
    };
    package::Digest manifestDigest{};
    // With a password this digest is final before any record is written, so each sealed chunk
    // binds the manifest as stored.
    std::string manifestBytes = manifestText(manifestDigest);
    const auto recordSize = [seal](qint64 plain) {
        return seal ? package::SealedSize(static_cast<std::uint64_t>(plain)) : static_cast<std::uint64_t>(plain);
    };

    // Plain bytes of files and script plus one, so progress never divides by zero.
    qint64 total = static_cast<qint64>(s.ScriptText.size()) + 1;
    for (const TQVXPackageItem &item : plan.Files) {
        // The stored size, sealed when sealing, must fit a 32-bit record length.
        if (recordSize(item.Size) > package::MostRecordSize)
            return Failure(TQVXMsg::Msg_FileTooLarge, QDir::toNativeSeparators(item.Source));
        total += item.Size;
    }
    if (recordSize(static_cast<qint64>(s.ScriptText.size())) > package::MostRecordSize)
        return Failure(TQVXMsg::Msg_FileTooLarge, s.ScriptName);
    qint64 done = 0;
    int shown = -1;
    // The callback fires only when the whole percent changes: 250 done of 1000 reports 25 once.
    const auto advance = [&](qint64 bytes) {
        done += bytes;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent != shown && progress) progress(shown = percent);
    };
    const auto cancelled = [control] { return control && control->Stopped(); };

    // Unlike a saved script the package is not forced to disk first: it can be
    // built again, and forcing 200 MB out takes longer than building it.
    TQVXReplacingFile package(s.OutputPath, TQVXReplacingFile::Durability::Buffered);
    QFile &out = package.File();
    const auto failure = [&s](const QString &why) {
        return Failure(TQVXMsg::Msg_CannotWriteOutput, QDir::toNativeSeparators(s.OutputPath), why);
    };
    // Takes out's error text, cancels the replacing file and returns the failure naming the
    // output.
    const auto writeFailure = [&out, &package, &failure] {
        const QString why = out.errorString();
        package.Cancel();
        return failure(why);
    };
    if (const auto opened = package.Open(); !opened) return failure(QString::fromStdString(opened.error()));
    // The stub unchanged, then the launcher and the manifest each after its 4-byte length.
    if (!WriteAll(out, stubBytes.constData(), stubBytes.size()) ||
        !WriteLength(out, static_cast<std::uint32_t>(launcher.size())) ||
        !WriteAll(out, launcher.data(), static_cast<qint64>(launcher.size())) ||
        !WriteLength(out, static_cast<std::uint32_t>(manifestBytes.size())))
        return writeFailure();
    // Kept for rewriting the manifest once digests are known; its length prefix is not rewritten,
    // so the new text must be as long as the first.
    const qint64 manifestAt = out.pos();
    if (!WriteAll(out, manifestBytes.data(), static_cast<qint64>(manifestBytes.size()))) return writeFailure();

    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[ChunkSize]);
    const std::size_t fileCount = manifest.Files.size();
    for (std::size_t position = 0; position < plan.Files.size(); ++position) {
        const TQVXPackageItem &item = plan.Files[position];
        if (cancelled()) {
            package.Cancel();
            return false;
        }
        QFile source;
        // Opened again as an ordinary file, so one replaced by a pipe since planning fails instead
        // of blocking.
        if (!OpenOrdinaryFile(source, item.Source)) {
            package.Cancel();
            return Failure(TQVXMsg::Msg_CannotReadSource, QDir::toNativeSeparators(item.Source));
        }
        // The record's length comes from the planned size, so any other size fails.
        if (source.size() != item.Size) {
            package.Cancel();
            return Failure(TQVXMsg::Msg_SourceChanged, QDir::toNativeSeparators(item.Source));
        }
        if (!WriteLength(out, static_cast<std::uint32_t>(recordSize(item.Size)))) return writeFailure();
        RecordWriter record(out, *crypto, s.Protect, seal, manifestDigest, fileCount, position, item.Name,
                            static_cast<std::uint64_t>(item.Size));
        qint64 left = item.Size;
        while (left > 0) {
            if (cancelled()) {
                package.Cancel();
                return false;
            }
            // A read that yields nothing or fails before the expected end means the file shrank or
            // broke.
            const qint64 n = source.read(reinterpret_cast<char *>(buffer.get()), std::min(left, ChunkSize));
            if (n <= 0) {
                package.Cancel();
                return Failure(TQVXMsg::Msg_SourceChanged, QDir::toNativeSeparators(item.Source));
            }
            if (!record.Add(buffer.get(), static_cast<std::size_t>(n))) return writeFailure();
            left -= n;
            advance(n);
        }
        package::Digest digest{};
        if (!record.Finish(digest)) return writeFailure();
        if (!seal) manifest.Sha256[position] = digest;
        // Any byte past the expected end means the file grew after planning.
        char extra;
        if (source.read(&extra, 1) != 0) {
            package.Cancel();
            return Failure(TQVXMsg::Msg_SourceChanged, QDir::toNativeSeparators(item.Source));
        }
    }
    // A copy, since Add scrambles and seals the bytes in place.
    std::string script = s.ScriptText;
    if (!WriteLength(out, static_cast<std::uint32_t>(recordSize(static_cast<qint64>(script.size())))))
        return writeFailure();
    RecordWriter scriptRecord(out, *crypto, s.Protect, seal, manifestDigest, fileCount, fileCount - 1, plan.ScriptName,
                              script.size());
    package::Digest scriptDigest{};
    if (!scriptRecord.Add(reinterpret_cast<unsigned char *>(script.data()), script.size()) ||
        !scriptRecord.Finish(scriptDigest))
        return writeFailure();
    if (!seal) {
        manifest.Sha256.back() = scriptDigest;
        // Every digest is now known: the manifest and its check are made again, written over the
        // first text, and writing resumes at the end.
        manifestBytes = manifestText(manifestDigest);
        const qint64 end = out.pos();
        if (!out.seek(manifestAt) || !WriteAll(out, manifestBytes.data(), static_cast<qint64>(manifestBytes.size())) ||
            !out.seek(end))
            return writeFailure();
    }
    if (cancelled()) {
        package.Cancel();
        return false;
    }
    if (const auto committed = package.Commit(); !committed) return failure(QString::fromStdString(committed.error()));
    // The script's bytes never went through advance; this brings progress to 100. false is
    // returned only on cancelling, failures come as TQVXFailure.
    advance(total - done);
    return true;
}
