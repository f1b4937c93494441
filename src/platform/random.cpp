/*
 * Seeds a 64-bit Mersenne Twister once per object from both halves of the clock's tick count and
 * one entropy-source value, then draws each requested digit uniformly from it.
 */
#include "platform/random.h"

#include <chrono>
#include <cstdint>

namespace {

std::mt19937_64 ClockSeeded() {
    std::random_device rd;
    const auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // The seed sequence takes 32-bit words, so the 64-bit tick count is split into its low and
    // high halves.
    std::seed_seq seq{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32), rd()};
    return std::mt19937_64(seq);
}

} // namespace

TQVXRandomDigits::TQVXRandomDigits() : m_rng(ClockSeeded()) {}

std::string TQVXRandomDigits::Next(int count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string out;
    for (int i = 0; i < count; ++i)
        out += static_cast<char>('0' + digit(m_rng));
    return out;
}
