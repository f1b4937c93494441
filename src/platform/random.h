#pragma once
// Random decimal digits for names that must not repeat (temporary files,
// parameter editor rows).

#include <random>
#include <string>

// A generator seeded afresh from the clock and the system's entropy source, so
// that names made in quick succession, or by two processes, still differ.
class TQVXRandomDigits {
  public:
    TQVXRandomDigits();
    // count random characters '0' to '9'.
    std::string Next(int count);

  private:
    std::mt19937_64 m_rng;
};
