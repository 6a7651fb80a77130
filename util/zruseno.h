#pragma once

#include <exception>

// Thrown from a progress callback when the user has stopped a long transfer. It is not a Chyba: the code
// that turns errors into messages lets it through, and every transaction and temporary file it passes on
// the way up is rolled back or removed as for any other failure.
class Zruseno : public std::exception {
public:
    const char* what() const noexcept override { return "zrušeno"; }
};
