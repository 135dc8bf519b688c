// Fuzz targets of readers that open a file by name: each input is written to
// a file of the process's own, which the reader then opens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

// A folder of the process's own, in memory where the system has it (each
// settings flush syncs its file), removed at exit.
struct FuzzFolder {
    std::filesystem::path dir;
    FuzzFolder() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        dir = base / ("ls-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir, ec);
    }
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
};

inline std::filesystem::path fuzzFile(const char* name) {
    static const FuzzFolder folder;
    return folder.dir / name;
}

inline std::filesystem::path writeFuzzFile(const char* name, const std::uint8_t* data,
                                           std::size_t size) {
    const auto file = fuzzFile(name);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out != nullptr) {
        if (size > 0) {
            std::fwrite(data, 1, size, out);
        }
        std::fclose(out);
    }
    return file;
}
