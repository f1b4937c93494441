#include "app/serial.h"

#include "model/parser.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::string> ReadScriptFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

int RunSerial(const std::string& path, const TQVXCommandList& catalogue) {
    const auto text = ReadScriptFile(path);
    if (!text) return 1;
    std::string generated;
    try {
        TBATParser parser(&catalogue);
        parser.ParseText(*text);
        generated = parser.GetScriptText();
    } catch (const GeneratorError&) {
        return 1;
    }
    // Written beside the target and renamed, so a failed write leaves no half file.
    const std::string target = path + "~";
    const std::string temp = target + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(generated.data(), static_cast<std::streamsize>(generated.size()));
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
