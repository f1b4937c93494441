/*
 * Reads and writes a package laid out as records, each with a little-endian 32-bit length prefix:
 * the launcher text, then an INI-style manifest that ends in its own SHA-256 check, then one
 * record per listed file. OpenPackage walks these records, checks the manifest digest, the
 * launcher CRC and every name, and keeps each file record's offset and size. DecodeRecord then
 * reads one file record and either checks it against its SHA-256 or opens it chunk by chunk with
 * AES-GCM, unscrambling it if needed before passing it to a sink. For a password-protected
 * package, UnlockPackage must succeed first, so that the Crypto object holds the key. PeImageEnd
 * finds where an executable's section data ends.
 */
#include "generators/packageformat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <unordered_map>

namespace package {

namespace {

// The table is built once, on first use, as a function-local static. Each entry is its index run
// through eight shift-and-xor steps, and Crc32 then works one byte at a time.
const std::array<std::uint32_t, 256> &CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Plain records are hashed and passed on in blocks of this size.
constexpr std::size_t ReadSize = 1 << 20;
// The fixed text in front of the hex digest. OpenPackage uses its length to find where the
// manifest body ends.
constexpr std::string_view CheckHead = "[Quivex.Check]\r\nManifest-SHA256=";
// These caps keep a damaged length prefix or count from causing large allocations or long loops
// before any other check.
constexpr std::uint32_t MostLauncherSize = 64 * 1024;
constexpr std::uint32_t MostManifestSize = 16 * 1024 * 1024;
constexpr std::uint64_t MostEntries = 1000000;

// Used for case-insensitive INI keys, for device names and for the default duplicate-name key.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool ReadU32(Source &in, std::uint64_t offset, std::uint32_t &value) {
    unsigned char b[4];
    if (!in.ReadAt(offset, b, 4)) return false;
    // Little-endian: the bytes 01 02 00 00 give 513. b[3] is widened first, so the shift into the
    // top bit is done on an unsigned value.
    value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool ReadAt(Source &in, std::uint64_t offset, void *data, std::size_t size) { return in.ReadAt(offset, data, size); }

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number, so "12a", " 12" and "" are rejected; a leading '-' is
    // accepted.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<std::uint32_t> CrcValue(std::string_view text) {
    const auto v = Number(text);
    // Both the signed and the unsigned 32-bit forms are accepted: "-1" and "4294967295" both give
    // 0xFFFFFFFF, which matches what SignedCrcText writes.
    if (!v || *v < -2147483648LL || *v > 4294967295LL) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

// Only the part before the first dot counts, with trailing blanks dropped: "com1.txt" gives COM1
// and "CON .log" gives CON, and both are reserved.
bool IsReservedDeviceName(std::string_view component) {
    // The device names count with any extension and with trailing blanks before it.
    std::string base = Upper(component.substr(0, component.find('.')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    static const char *const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char *f : fixed)
        if (base == f) return true;
    // Exactly one character after COM or LPT; "COM0" is also rejected, while "COM10" has five
    // characters and passes.
    if (base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0)) {
        const unsigned char d = static_cast<unsigned char>(base[3]);
        // Windows also reads the superscript digits of the ANSI code page as port numbers.
        return std::isdigit(d) || d == 0xB9 || d == 0xB2 || d == 0xB3;
    }
    return false;
}

// Fails on an odd length or on any non-hex character; out may already be partly filled when it
// fails.
bool FromHex(std::string_view text, std::vector<unsigned char> &out) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (text.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

// Writes the low bytes of value, least significant first; higher bytes are dropped.
void PutLe(std::string &out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// Checks one path component. Separators are split off by IsSafeName before this, and control
// characters and <>:"|?* are refused here.
bool IsSafeComponent(std::string_view c) {
    if (c.empty() || c == "." || c == "..") return false;
    for (unsigned char ch : c)
        if (ch < 0x20 || std::string_view("<>:\"|?*").find(static_cast<char>(ch)) != std::string_view::npos)
            return false;
    // Windows drops trailing dots and blanks, so "..." and ". " would name other things than they say.
    if (c.back() == '.' || c.back() == ' ') return false;
    return !IsReservedDeviceName(c);
}

} // namespace

// The value is inverted on the way in and on the way out, so passing one call's result as crc
// continues the checksum over the next block.
std::uint32_t Crc32(const void *data, std::size_t size, std::uint32_t crc) {
    const auto &table = CrcTable();
    const auto *p = static_cast<const unsigned char *>(data);
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The CRC is written as a signed 32-bit decimal, so 0xFFFFFFFF becomes "-1"; CrcValue reads both
// forms.
std::string SignedCrcText(std::uint32_t crc) { return std::to_string(static_cast<std::int32_t>(crc)); }

// Each byte is xored with the high byte of the state, and the next state is computed from the
// plain byte. Encode and Decode therefore advance identically and stay in step, and m_state
// carries over between calls, so a record can be processed in pieces.
void Scrambler::Encode(unsigned char *data, std::size_t size) {
    std::uint16_t s = m_state;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char plain = data[i];
        data[i] = static_cast<unsigned char>(plain ^ (s >> 8));
        s = static_cast<std::uint16_t>(((plain + (s & 0xFF)) & 0xFF) * Multiplier + Addend);
    }
    m_state = s;
}

void Scrambler::Decode(unsigned char *data, std::size_t size) {
    std::uint16_t s = m_state;
    for (std::size_t i = 0; i < size; ++i) {
        // The plain byte is recovered first, because the state update needs it.
        const unsigned char plain = static_cast<unsigned char>(data[i] ^ (s >> 8));
        data[i] = plain;
        s = static_cast<std::uint16_t>(((plain + (s & 0xFF)) & 0xFF) * Multiplier + Addend);
    }
    m_state = s;
}

// Each chunk of up to ChunkSize bytes carries one tag, and an empty file still has one chunk that
// holds only its tag. For example, 2*ChunkSize+1 plain bytes give three chunks and three tags.
std::uint64_t SealedSize(std::uint64_t plain) {
    const std::uint64_t chunks = plain == 0 ? 1 : (plain + ChunkSize - 1) / ChunkSize;
    return plain + chunks * std::tuple_size_v<Tag>;
}

// This is the inverse of SealedSize; chunks is rounded up over chunk-plus-tag units. The round
// trip rejects sizes that no plain size produces. For example, ChunkSize+2 tags gives chunks 2 and
// plain ChunkSize, but SealedSize(ChunkSize) is ChunkSize+1 tag, so it fails. A size of 0 fails as
// well.
std::optional<std::uint64_t> PlainSize(std::uint64_t sealed) {
    const std::uint64_t whole = ChunkSize + std::tuple_size_v<Tag>;
    const std::uint64_t chunks = (sealed + whole - 1) / whole;
    if (chunks == 0) return std::nullopt;
    const std::uint64_t plain = sealed - chunks * std::tuple_size_v<Tag>;
    if (sealed < chunks * std::tuple_size_v<Tag> || SealedSize(plain) != sealed) return std::nullopt;
    return plain;
}

// Lowercase, two digits per byte. OpenPackage's check comparison depends on this exact form.
std::string Hex(const unsigned char *data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i)
        out.append({digits[data[i] >> 4], digits[data[i] & 15]});
    return out;
}

// Salt, Iterations and PasswordCheck are written only for protected packages, and the SHA256
// section only for unprotected ones, because sealed chunks carry GCM tags instead. The Folders
// section is left out when there are no folders, and every line ends in CR LF.
std::string WriteManifest(const Manifest &m) {
    std::string t;
    const auto line = [&t](std::string_view key, std::string_view value) {
        t.append(key).append("=").append(value).append("\r\n");
    };
    t += "[Quivex.Common]\r\n";
    line("Encoded", m.Encoded ? "1" : "0");
    line("Password-protected", m.PasswordProtected ? "1" : "0");
    line("AppType", m.Console ? "Con" : "Inv");
    line("FileAmount", std::to_string(m.Files.size()));
    line("FolderAmount", std::to_string(m.Folders.size()));
    line("MainBatCRC", SignedCrcText(m.MainBatCrc));
    if (m.PasswordProtected) {
        line("Salt", Hex(m.Salt.data(), m.Salt.size()));
        line("Iterations", std::to_string(m.Iterations));
        line("PasswordCheck", Hex(m.PasswordCheck.data(), m.PasswordCheck.size()));
    }
    t += "\r\n[Quivex.Files]\r\n";
    for (std::size_t i = 0; i < m.Files.size(); ++i)
        line("File" + std::to_string(i), m.Files[i]);
    if (!m.Folders.empty()) {
        t += "\r\n[Quivex.Folders]\r\n";
        for (std::size_t i = 0; i < m.Folders.size(); ++i)
            line("Folder" + std::to_string(i), m.Folders[i]);
    }
    if (!m.PasswordProtected) {
        t += "\r\n[Quivex.SHA256]\r\n";
        for (std::size_t i = 0; i < m.Sha256.size(); ++i)
            line("File" + std::to_string(i), Hex(m.Sha256[i].data(), m.Sha256[i].size()));
    }
    return t;
}

// The check section has a fixed length: CR LF, the head, two hex digits per digest byte and a
// final CR LF. OpenPackage relies on that length.
std::string ManifestCheck(const Digest &body) {
    return "\r\n" + std::string(CheckHead) + Hex(body.data(), body.size()) + "\r\n";
}

TQVXResult<Manifest> ReadManifest(std::string_view text) {
    // Section and key names compare without case, as INI files do; values are kept exactly.
    std::unordered_map<std::string, std::string> values; // "SECTION\KEY" -> value, the first one counts
    // Lines before any section header go into an empty section, under keys such as "\KEY".
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // LF-only line ends are accepted as well.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines and lines starting with ';' are skipped, and so are lines without '='.
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A header with no ']' takes the rest of the line as its name.
            section = Upper(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // try_emplace keeps the first value of a repeated key.
        values.try_emplace(section + "\\" + Upper(line.substr(0, eq)), line.substr(eq + 1));
    }
    const auto find = [&values](const std::string &key) -> const std::string * {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };
    const auto fail = [](std::string why) { return TQVXFailure{std::move(why)}; };
    Manifest m;
    const std::string *encoded = find("QUIVEX.COMMON\\ENCODED");
    const std::string *password = find("QUIVEX.COMMON\\PASSWORD-PROTECTED");
    const std::string *appType = find("QUIVEX.COMMON\\APPTYPE");
    const std::string *fileAmount = find("QUIVEX.COMMON\\FILEAMOUNT");
    const std::string *folderAmount = find("QUIVEX.COMMON\\FOLDERAMOUNT");
    const std::string *mainCrc = find("QUIVEX.COMMON\\MAINBATCRC");
    if (!encoded || (*encoded != "0" && *encoded != "1")) return fail("the key Encoded is missing or not 0 or 1");
    if (!password || (*password != "0" && *password != "1"))
        return fail("the key Password-protected is missing or not 0 or 1");
    m.Encoded = *encoded == "1";
    m.PasswordProtected = *password == "1";
    // A missing AppType, or any value other than INV in any case, means console.
    m.Console = !appType || Upper(*appType) != "INV";
    const auto files = fileAmount ? Number(*fileAmount) : std::nullopt;
    const auto folders = folderAmount ? Number(*folderAmount) : std::nullopt;
    // At least one file is required, and both counts are capped before the loops below use them.
    if (!files || *files < 1 || static_cast<std::uint64_t>(*files) > MostEntries)
        return fail("the key FileAmount is missing or out of range");
    if (!folders || *folders < 0 || static_cast<std::uint64_t>(*folders) > MostEntries)
        return fail("the key FolderAmount is missing or out of range");
    const auto crc = mainCrc ? CrcValue(*mainCrc) : std::nullopt;
    if (!crc) return fail("the key MainBatCRC is missing or not a number");
    m.MainBatCrc = *crc;
    if (m.PasswordProtected) {
        const std::string *salt = find("QUIVEX.COMMON\\SALT");
        const std::string *iterations = find("QUIVEX.COMMON\\ITERATIONS");
        const std::string *check = find("QUIVEX.COMMON\\PASSWORDCHECK");
        if (!salt || !FromHex(*salt, m.Salt) || m.Salt.size() != SaltSize) return fail("the key Salt is damaged");
        const auto count = iterations ? Number(*iterations) : std::nullopt;
        if (!count || *count < 1 || *count > MostIterations) return fail("the key Iterations is out of range");
        m.Iterations = static_cast<std::uint32_t>(*count);
        std::vector<unsigned char> tag;
        if (!check || !FromHex(*check, tag) || tag.size() != m.PasswordCheck.size())
            return fail("the key PasswordCheck is damaged");
        std::copy(tag.begin(), tag.end(), m.PasswordCheck.begin());
    }
    // Keys File0 to File(n-1) must all be present, and extra keys are ignored. A digest per file
    // is read only when the package is not password-protected.
    for (std::int64_t i = 0; i < *files; ++i) {
        const std::string *name = find("QUIVEX.FILES\\FILE" + std::to_string(i));
        if (!name) return fail("the key File" + std::to_string(i) + " is missing");
        m.Files.push_back(*name);
        if (m.PasswordProtected) continue;
        const std::string *sum = find("QUIVEX.SHA256\\FILE" + std::to_string(i));
        std::vector<unsigned char> digest;
        if (!sum || !FromHex(*sum, digest) || digest.size() != Digest().size())
            return fail("the SHA-256 of File" + std::to_string(i) + " is missing or damaged");
        m.Sha256.emplace_back();
        std::copy(digest.begin(), digest.end(), m.Sha256.back().begin());
    }
    for (std::int64_t i = 0; i < *folders; ++i) {
        const std::string *name = find("QUIVEX.FOLDERS\\FOLDER" + std::to_string(i));
        if (!name) return fail("the key Folder" + std::to_string(i) + " is missing");
        m.Folders.push_back(*name);
    }
    return m;
}

// OpenPackage requires the launcher record to equal this text byte for byte.
std::string LauncherText(std::string_view scriptName) { return std::string(scriptName) + "\r\n"; }

// Accepts only relative paths whose components all pass IsSafeComponent, with either separator. An
// empty component such as the one in "a\\b" fails, and so does "sub\..\x".
bool IsSafeName(std::string_view name, bool folder) {
    if (name.empty() || name.size() > 4000) return false;
    // A folder may end in one backslash. The size guard keeps a lone "\" from being shortened to
    // empty, so the next check refuses it.
    if (folder && name.size() > 1 && name.back() == '\\') name.remove_suffix(1);
    if (name.front() == '\\' || name.front() == '/') return false;
    std::size_t pos = 0;
    while (true) {
        const std::size_t sep = name.find_first_of("\\/", pos);
        if (!IsSafeComponent(name.substr(pos, sep == std::string_view::npos ? std::string_view::npos : sep - pos)))
            return false;
        if (sep == std::string_view::npos) return true;
        pos = sep + 1;
    }
}

// The order matters: records are bounded, the manifest digest and the launcher CRC are checked
// before any names are trusted, names are checked, and only then are the file records located. The
// file must end exactly at the last record.
TQVXResult<Package> OpenPackage(Source &in, Crypto &crypto, std::uint64_t payloadStart, std::uint64_t fileSize,
                                const NameKey &key) {
    const auto fail = [](std::string why) { return TQVXFailure{std::move(why)}; };
    Package p;
    std::uint64_t pos = payloadStart;
    // Reads one length prefix and returns the record it announces, if it lies inside the file.
    const auto next = [&](Record &r) {
        std::uint32_t size = 0;
        // Bounds are checked in 64-bit arithmetic before and after the read, so a record can never
        // extend past fileSize.
        if (pos + 4 > fileSize || !ReadU32(in, pos, size)) return false;
        if (pos + 4 + size > fileSize) return false;
        r = {pos + 4, size};
        pos += 4 + static_cast<std::uint64_t>(size);
        return true;
    };
    Record launcher, manifest;
    // Both sizes are capped before their buffers are allocated.
    if (!next(launcher) || launcher.Size > MostLauncherSize) return fail("the launcher record is damaged");
    if (!next(manifest) || manifest.Size > MostManifestSize) return fail("the manifest record is damaged");
    p.Launcher.resize(launcher.Size);
    std::string manifestText(manifest.Size, '\0');
    if (!ReadAt(in, launcher.Offset, p.Launcher.data(), launcher.Size) ||
        !ReadAt(in, manifest.Offset, manifestText.data(), manifest.Size))
        return fail("the package cannot be read");
    // The manifest ends with the SHA-256 of everything before its check section.
    const std::size_t checkSize = 2 + CheckHead.size() + 2 * Digest().size() + 2;
    // checkSize counts the text that ManifestCheck produces for a digest.
    if (manifestText.size() < checkSize) return fail("the manifest has no check");
    const std::string_view body = std::string_view(manifestText).substr(0, manifestText.size() - checkSize);
    const auto hash = crypto.Sha256();
    hash->Add(body.data(), body.size());
    p.ManifestDigest = hash->Finish();
    // The expected check text is rebuilt from the computed digest, so any difference fails,
    // including uppercase hex.
    if (manifestText.compare(body.size(), std::string::npos, ManifestCheck(p.ManifestDigest)) != 0)
        return fail("the manifest does not match its SHA-256");
    auto contents = ReadManifest(body);
    if (!contents) return fail("the manifest is damaged: " + contents.error());
    p.Contents = std::move(*contents);
    if (Crc32(p.Launcher.data(), p.Launcher.size()) != p.Contents.MainBatCrc)
        return fail("the launcher does not match its CRC");
    std::vector<std::string> seen;
    seen.reserve(p.Contents.Files.size());
    for (const std::string &name : p.Contents.Files) {
        if (!IsSafeName(name, false)) return fail("the package names a file outside its folder: " + name);
        // The caller's key function decides which names count as the same; the default is
        // uppercase. Slashes are then unified, so "A/b" and "a\B" collide.
        std::string k = key ? key(name) : Upper(name);
        std::replace(k.begin(), k.end(), '/', '\\');
        seen.push_back(std::move(k));
    }
    for (const std::string &name : p.Contents.Folders)
        if (!IsSafeName(name, true)) return fail("the package names a folder outside its folder: " + name);
    // After sorting, equal keys are adjacent, so one pass finds any duplicate.
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) return fail("the package names a file twice");
    // The launcher must be exactly the line that LauncherText builds from ScriptName.
    if (p.Launcher != LauncherText(p.ScriptName())) return fail("the launcher does not start the script");
    // There is one record per manifest file, in manifest order, and Files[i] pairs with
    // Contents.Files[i].
    for (std::size_t i = 0; i < p.Contents.Files.size(); ++i) {
        Record r;
        if (!next(r)) return fail("the package is truncated");
        // An encrypted record must have a size that SealedSize can produce; DecodeRecord relies on
        // this.
        if (p.Contents.PasswordProtected && !PlainSize(r.Size)) return fail("a record has a size no package has");
        p.Files.push_back(r);
    }
    if (pos != fileSize) return fail("data follows the last record");
    return p;
}

// A wrong password fails the tag of the empty check seal. On success the key stays in crypto for
// the DecodeRecord calls that follow.
bool UnlockPackage(Crypto &crypto, const Package &p, std::string_view password) {
    if (!crypto.DeriveKey(password, p.Contents.Salt, p.Contents.Iterations)) return false;
    return crypto.Open(CheckNonce(), CheckAad, nullptr, 0, p.Contents.PasswordCheck) == Crypto::Opened::Ok;
}

// Binds each chunk to the manifest digest, the file count, its position, its chunk index, the
// last-chunk flag and its name. A chunk that is moved, reordered or followed by a cut-off record
// is checked against different data than it was sealed with, and fails its tag.
std::string ChunkAad(const Digest &manifest, std::size_t fileCount, std::size_t position, std::string_view name,
                     std::uint64_t chunk, bool last) {
    std::string aad = "Quivex record";
    aad.append(reinterpret_cast<const char *>(manifest.data()), manifest.size());
    PutLe(aad, fileCount, 4);
    PutLe(aad, position, 4);
    PutLe(aad, chunk, 8);
    aad += last ? '\1' : '\0';
    aad.append(name);
    return aad;
}

std::string ChunkAad(const Package &p, std::size_t position, std::uint64_t chunk, bool last) {
    return ChunkAad(p.ManifestDigest, p.Contents.Files.size(), position, p.Contents.Files[position], chunk, last);
}

// Bytes 0 to 3 hold position+1 and bytes 4 to 11 hold the chunk index, both little-endian; the
// rest stay zero. Position 0, chunk 2 gives 01 00 00 00 02 00 ....
Nonce ChunkNonce(std::size_t position, std::uint64_t chunk) {
    // Position 0 of the nonce space belongs to the password check.
    Nonce n{};
    const std::uint64_t first = static_cast<std::uint64_t>(position) + 1;
    for (int i = 0; i < 4; ++i)
        n[i] = static_cast<unsigned char>(first >> (8 * i));
    for (int i = 0; i < 8; ++i)
        n[4 + i] = static_cast<unsigned char>(chunk >> (8 * i));
    return n;
}

// The all-zero nonce, which ChunkNonce leaves free by counting positions from one.
Nonce CheckNonce() { return Nonce{}; }

// p must come from OpenPackage, and for protected packages UnlockPackage must already have
// succeeded. A plain record is passed on before its hash is known, while each sealed chunk is
// authenticated before it is passed on.
Decoded DecodeRecord(Source &in, Crypto &crypto, const Package &p, std::size_t i,
                     const std::function<bool(const unsigned char *, std::size_t)> &sink) {
    const Record &r = p.Files[i];
    Scrambler scrambler;
    // A fresh Scrambler per record, so every record is unscrambled from the initial state. The
    // hash and GCM cover the scrambled bytes, and a null sink accepts everything.
    const auto emit = [&](unsigned char *data, std::size_t n) {
        if (p.Contents.Encoded) scrambler.Decode(data, n);
        return !sink || sink(data, n);
    };
    if (!p.Contents.PasswordProtected) {
        const std::unique_ptr<unsigned char[]> buffer(new unsigned char[ReadSize]);
        const auto hash = crypto.Sha256();
        for (std::uint64_t done = 0; done < r.Size;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(ReadSize, r.Size - done));
            if (!in.ReadAt(r.Offset + done, buffer.get(), n)) return Decoded::ReadFailed;
            hash->Add(buffer.get(), n);
            done += n;
            // Only a record already checked is written, so a check pass without a sink comes first.
            if (sink && !emit(buffer.get(), n)) return Decoded::Refused;
        }
        return hash->Finish() == p.Contents.Sha256[i] ? Decoded::Ok : Decoded::Damaged;
    }
    // This cannot fail here, because OpenPackage checked every record size of a protected package.
    const std::uint64_t plain = *PlainSize(r.Size);
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[ChunkSize + std::tuple_size_v<Tag>]);
    std::uint64_t at = r.Offset, left = plain, chunk = 0;
    // do-while, so an empty file still opens its single chunk that holds only a tag.
    do {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, left));
        // The chunk that takes all that is left is the last one: with 2*ChunkSize plain bytes, the
        // second full chunk is last.
        const bool last = n == left;
        Tag tag;
        if (!in.ReadAt(at, buffer.get(), n) || !in.ReadAt(at + n, tag.data(), tag.size())) return Decoded::ReadFailed;
        // Failed means a crypto error rather than bad data, so it is reported like a read failure.
        switch (crypto.Open(ChunkNonce(i, chunk), ChunkAad(p, i, chunk, last), buffer.get(), n, tag)) {
        case Crypto::Opened::Ok:
            break;
        case Crypto::Opened::TagMismatch:
            return Decoded::Damaged;
        case Crypto::Opened::Failed:
            return Decoded::ReadFailed;
        }
        if (sink && !emit(buffer.get(), n)) return Decoded::Refused;
        at += n + tag.size();
        left -= n;
        ++chunk;
    } while (left > 0);
    return Decoded::Ok;
}

// Uses the PE layout: the header offset is at 0x3C, and the section count and optional header size
// are in the file header. In each 40-byte section entry, the raw size is at 16 and the raw offset
// at 20. The result is the largest offset+size over sections with data; sections at 0x400+0x200
// and 0x600+0x1000 give 0x1600.
std::optional<std::uint64_t> PeImageEnd(Source &in) {
    unsigned char dos[64];
    if (!ReadAt(in, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
    const std::uint32_t pe = dos[0x3C] | (dos[0x3D] << 8) | (dos[0x3E] << 16) | (std::uint32_t(dos[0x3F]) << 24);
    unsigned char header[24];
    if (!ReadAt(in, pe, header, sizeof header) || header[0] != 'P' || header[1] != 'E' || header[2] || header[3])
        return std::nullopt;
    const unsigned sections = header[6] | (header[7] << 8);
    const unsigned optionalSize = header[20] | (header[21] << 8);
    std::uint64_t end = 0;
    for (unsigned i = 0; i < sections; ++i) {
        unsigned char s[40];
        if (!ReadAt(in, pe + 24ull + optionalSize + 40ull * i, s, sizeof s)) return std::nullopt;
        const std::uint32_t size = s[16] | (s[17] << 8) | (s[18] << 16) | (std::uint32_t(s[19]) << 24);
        const std::uint32_t offset = s[20] | (s[21] << 8) | (s[22] << 16) | (std::uint32_t(s[23]) << 24);
        if (size) end = std::max<std::uint64_t>(end, std::uint64_t(offset) + size);
    }
    // With no section data there is no end to report.
    if (end == 0) return std::nullopt;
    return end;
}

} // namespace package
