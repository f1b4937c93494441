#pragma once
// TQVXShortText: a short piece of script text kept with an operator (blanks, a
// command word, a handle digit). Up to 15 bytes live inside the object, longer
// text on the heap; either way it takes 16 bytes, half of a std::string, which
// counts with hundreds of thousands of operators.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

class TQVXShortText {
  public:
    TQVXShortText() noexcept { m_bytes[kMarker] = 0; }
    TQVXShortText(std::string_view text) { Set(text); }
    TQVXShortText(const char *text) : TQVXShortText(std::string_view(text)) {}
    TQVXShortText(const TQVXShortText &other) : TQVXShortText(other.View()) {}
    TQVXShortText(TQVXShortText &&other) noexcept {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.m_bytes[kMarker] = 0;
    }
    ~TQVXShortText() { Free(); }

    TQVXShortText &operator=(const TQVXShortText &other) {
        if (this != &other) assign(other.View());
        return *this;
    }
    TQVXShortText &operator=(TQVXShortText &&other) noexcept {
        if (this != &other) {
            Free();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.m_bytes[kMarker] = 0;
        }
        return *this;
    }
    TQVXShortText &operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    TQVXShortText &operator=(const char *text) { return *this = std::string_view(text); }

    void assign(std::string_view text) {
        // The text may be part of this one, so the new one is made first.
        TQVXShortText made(text);
        *this = std::move(made);
    }
    void clear() noexcept {
        Free();
        m_bytes[kMarker] = 0;
    }

    std::string_view View() const noexcept {
        if (IsLong()) {
            const char *data;
            std::uint32_t size;
            std::memcpy(&data, m_bytes, sizeof data);
            std::memcpy(&size, m_bytes + sizeof data, sizeof size);
            return {data, size};
        }
        return {m_bytes, static_cast<std::size_t>(m_bytes[kMarker])};
    }
    operator std::string_view() const noexcept { return View(); }
    std::size_t size() const noexcept { return View().size(); }
    bool empty() const noexcept { return size() == 0; }
    char operator[](std::size_t i) const noexcept { return View()[i]; }

    friend bool operator==(const TQVXShortText &a, const TQVXShortText &b) noexcept { return a.View() == b.View(); }
    friend bool operator==(const TQVXShortText &a, std::string_view b) noexcept { return a.View() == b; }
    friend bool operator==(const TQVXShortText &a, const char *b) noexcept { return a.View() == b; }
    friend bool operator==(const TQVXShortText &a, const std::string &b) noexcept { return a.View() == b; }
    friend std::string operator+(std::string a, const TQVXShortText &b) { return a.append(b.View()); }

  private:
    static constexpr std::size_t kMarker = 15;
    static constexpr char kLong = static_cast<char>(0x7F);

    bool IsLong() const noexcept { return m_bytes[kMarker] == kLong; }
    void Set(std::string_view text) {
        if (text.size() <= kMarker) {
            if (!text.empty()) std::memcpy(m_bytes, text.data(), text.size()); // an empty view may have no data
            m_bytes[kMarker] = static_cast<char>(text.size());
            return;
        }
        char *data = new char[text.size()];
        std::memcpy(data, text.data(), text.size());
        const auto size = static_cast<std::uint32_t>(text.size());
        std::memcpy(m_bytes, &data, sizeof data);
        std::memcpy(m_bytes + sizeof data, &size, sizeof size);
        m_bytes[kMarker] = kLong;
    }
    void Free() noexcept {
        if (!IsLong()) return;
        char *data;
        std::memcpy(&data, m_bytes, sizeof data);
        delete[] data;
    }

    char m_bytes[16];
};
