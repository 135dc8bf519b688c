// Reading a file that came from outside the game (the settings file, the
// asset catalogs, art) without trusting what sits under its name: only a
// regular file is read (a folder, a FIFO or a device such as the zero
// device is refused, and opening one never blocks), and one larger than the
// caller's cap is refused before a byte of it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

template <class Bytes>
struct FileReadOf {
    // Empty when the file could not be read; why then says why.
    std::optional<Bytes> bytes;
    std::string why;
    // Nothing by that name at all (the usual first run), as opposed to
    // something there that is refused.
    bool missing = false;
};
using FileRead = FileReadOf<std::string>;
using BinaryFileRead = FileReadOf<std::vector<std::uint8_t>>;

// The whole file when it is a regular file of at most maxBytes. headBytes,
// when given, reads only that much of the start (a header to check before
// the rest is worth reading); the size cap still applies to the whole file.
FileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                         std::optional<std::size_t> headBytes = std::nullopt);
// The same as bytes, for binary files.
BinaryFileRead readRegularBinaryFile(const std::filesystem::path& file, std::size_t maxBytes,
                                     std::optional<std::size_t> headBytes = std::nullopt);

}  // namespace engine
