#pragma once
// The executable package's format, shared by the compiler and the stub: the
// CRC-32, the scrambler, the sealing of password records, the manifest, the
// checks of the names it holds and the reading and checking of its records. Standard C++ only, since the
// stub is built from it too.

#include "platform/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace package {

inline constexpr const char *LauncherName = "_____main.bat";
inline constexpr const char *ManifestName = "_____main.ini";
// A record's length is a 32-bit number.
inline constexpr std::uint64_t MostRecordSize = 0xFFFFFFFFull;

// The CRC-32 of zlib and ZIP (reflected, polynomial 0xEDB88320), continued from crc.
std::uint32_t Crc32(const void *data, std::size_t size, std::uint32_t crc = 0);
// The CRC as the manifest writes it: a signed 32-bit decimal number.
std::string SignedCrcText(std::uint32_t crc);

// The scrambler of the Encoded protection; a fresh one for every file.
class Scrambler {
  public:
    static constexpr std::uint16_t Multiplier = 52845;
    static constexpr std::uint16_t Addend = 22719;
    static constexpr std::uint16_t Start = 55665;

    void Encode(unsigned char *data, std::size_t size);
    void Decode(unsigned char *data, std::size_t size);

  private:
    std::uint16_t m_state = Start;
};

// Every cryptographic operation comes from the platform, never from us: OpenSSL
// in Quivex, Windows' CNG in the stub.
using Digest = std::array<unsigned char, 32>;
using Tag = std::array<unsigned char, 16>;
using Nonce = std::array<unsigned char, 12>;
class Crypto {
  public:
    class Hash {
      public:
        virtual ~Hash() = default;
        virtual void Add(const void *data, std::size_t size) = 0;
        virtual Digest Finish() = 0;
    };
    enum class Opened { Ok, TagMismatch, Failed };
    virtual ~Crypto() = default;
    virtual std::unique_ptr<Hash> Sha256() = 0;
    virtual bool Random(void *data, std::size_t size) = 0;
    // PBKDF2-HMAC-SHA256 of the UTF-8 password into the AES-256 key that Seal and Open use.
    virtual bool DeriveKey(std::string_view password, const std::vector<unsigned char> &salt,
                           std::uint32_t iterations) = 0;
    // AES-256-GCM in place.
    virtual bool Seal(const Nonce &nonce, std::string_view aad, unsigned char *data, std::size_t size, Tag &tag) = 0;
    virtual Opened Open(const Nonce &nonce, std::string_view aad, unsigned char *data, std::size_t size,
                        const Tag &tag) = 0;
};

// A password package's records are sealed in chunks of this many plain bytes,
// each followed by its tag, so the stub never holds more than one chunk.
inline constexpr std::size_t ChunkSize = 64 * 1024;
inline constexpr std::size_t SaltSize = 16;
// About 0.25 s of PBKDF2 with OpenSSL on the 2.6 GHz machine of the package benchmark.
inline constexpr std::uint32_t DefaultIterations = 1000000;
// More would make a crafted package hang the stub.
inline constexpr std::uint32_t MostIterations = 20000000;

// The stored size of a sealed record of plain bytes, and back (none for a size no writer makes).
std::uint64_t SealedSize(std::uint64_t plain);
std::optional<std::uint64_t> PlainSize(std::uint64_t sealed);

std::string Hex(const unsigned char *data, std::size_t size);

struct Manifest {
    bool Encoded = false;
    bool PasswordProtected = false;
    bool Console = true;
    std::vector<std::string> Files; // the script last
    std::vector<std::string> Folders;
    std::uint32_t MainBatCrc = 0;
    std::vector<Digest> Sha256; // per file, without a password only
    std::vector<unsigned char> Salt;
    std::uint32_t Iterations = 0;
    Tag PasswordCheck{}; // the tag of nothing under the key: tells a wrong password from a damaged record
};

// The manifest's INI text, keys in their fixed order, lines ended by CR LF,
// without its closing check section.
std::string WriteManifest(const Manifest &m);
// The section that ends every manifest: the SHA-256 of all text before it.
std::string ManifestCheck(const Digest &body);
// Fails when a required key is missing or malformed, saying which.
TQVXResult<Manifest> ReadManifest(std::string_view text);

// The launcher's text: the script name and CR LF.
std::string LauncherText(std::string_view scriptName);

// A name may be extracted only inside the extraction folder: relative, without
// a drive, a stream, a ".." or "." component, a reserved device name or a
// character Windows does not allow. Folder names may end with a backslash.
bool IsSafeName(std::string_view name, bool folder);

// Where a package's bytes are read from: a file of the stub's own, or of a test.
class Source {
  public:
    virtual ~Source() = default;
    // Reads exactly size bytes at offset; false when they are not all there.
    virtual bool ReadAt(std::uint64_t offset, void *data, std::size_t size) = 0;
};

// One record of an opened package: where its bytes start and how many there are.
struct Record {
    std::uint64_t Offset = 0;
    std::uint32_t Size = 0;
};

struct Package {
    std::string Launcher;
    Manifest Contents;
    Digest ManifestDigest{};   // bound into every sealed chunk, so no record fits another package or manifest
    std::vector<Record> Files; // one per name of Contents.Files, the script last
    const std::string &ScriptName() const { return Contents.Files.back(); }
    const Record &ScriptRecord() const { return Files.back(); }
};

// The upper-case form under which Windows file systems compare a name; the
// default knows ASCII only, the stub and Quivex pass Windows' own.
using NameKey = std::function<std::string(std::string_view)>;

// Reads the records that start at payloadStart of a file of fileSize bytes and
// checks everything that can be checked before the password: records that run
// past the end or data after the last one, the manifest's own SHA-256, every
// name and the launcher. Fails with the reason.
TQVXResult<Package> OpenPackage(Source &in, Crypto &crypto, std::uint64_t payloadStart, std::uint64_t fileSize,
                                const NameKey &key = {});

// Derives the key and checks it against the manifest's PasswordCheck: false for a wrong password.
bool UnlockPackage(Crypto &crypto, const Package &p, std::string_view password);

// The associated data and nonce of one sealed chunk: the manifest, the record's
// position and name, the chunk's number and whether it is the last.
std::string ChunkAad(const Package &p, std::size_t position, std::uint64_t chunk, bool last);
std::string ChunkAad(const Digest &manifest, std::size_t fileCount, std::size_t position, std::string_view name,
                     std::uint64_t chunk, bool last);
Nonce ChunkNonce(std::size_t position, std::uint64_t chunk);
// The nonce and associated data of the PasswordCheck tag.
Nonce CheckNonce();
inline constexpr std::string_view CheckAad = "Quivex password check";

enum class Decoded { Ok, Damaged, ReadFailed, Refused };
// Streams record i through the protections the manifest names, plain bytes to
// sink (which returns false to stop), and checks it: its SHA-256, or every
// chunk's tag after UnlockPackage. Without a sink it only checks.
Decoded DecodeRecord(Source &in, Crypto &crypto, const Package &p, std::size_t i,
                     const std::function<bool(const unsigned char *, std::size_t)> &sink = {});

// Where the payload of a Windows executable starts: the end of its last
// section's raw data, read from its PE headers. None for a file that is not one.
std::optional<std::uint64_t> PeImageEnd(Source &in);

} // namespace package
