#pragma once
// The executable package's format, shared by the compiler and the stub: the
// CRC-32, the scrambler, the password cipher, the manifest, the checks of the
// names it holds and the reading of its records. Standard C++ only, since the
// stub is built from it too.

#include "platform/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// The password cipher: byte k of a file is XORed with byte (k mod length) of the
// password; `offset` is the position of data[0] in the file. Its own inverse.
void ApplyPassword(unsigned char *data, std::size_t size, std::string_view password, std::uint64_t offset);

struct Manifest {
    bool Encoded = false;
    bool PasswordProtected = false;
    bool Console = true;
    std::vector<std::string> Files; // the script last
    std::vector<std::string> Folders;
    std::uint32_t MainBatCrc = 0;
    std::optional<std::uint32_t> ScriptCrc; // packages of older writers do not have it
};

// The manifest's INI text, keys in their fixed order, lines ended by CR LF.
std::string WriteManifest(const Manifest &m);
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
    std::vector<Record> Files; // one per name of Contents.Files, the script last
    const std::string &ScriptName() const { return Contents.Files.back(); }
    const Record &ScriptRecord() const { return Files.back(); }
};

// Reads the records that start at payloadStart of a file of fileSize bytes and
// checks everything that can be checked before extracting: records that run past
// the end, the manifest, every name, the launcher's CRC and that it starts the
// script. Fails with the reason.
TQVXResult<Package> OpenPackage(Source &in, std::uint64_t payloadStart, std::uint64_t fileSize);

// Streams a file record through the protections the manifest names, plain bytes
// to sink, which returns false to stop. False on a read failure or a refused sink.
bool DecodeRecord(Source &in, const Package &p, const Record &r, std::string_view password,
                  const std::function<bool(const unsigned char *, std::size_t)> &sink);

// Whether the script record decodes to the script the compiler stored (the
// ScriptCRC key): a wrong password fails here before anything is written.
bool ScriptMatches(Source &in, const Package &p, std::string_view password);

// Where the payload of a Windows executable starts: the end of its last
// section's raw data, read from its PE headers. None for a file that is not one.
std::optional<std::uint64_t> PeImageEnd(Source &in);

} // namespace package
