/*
 * Reads a regular file into a string or byte vector under a size cap, optionally only its head.
 * Both public functions share one template, which opens the file, checks its kind and size on the
 * open descriptor, then reads until the end, the head limit or the cap. Each failure returns early
 * with the reason in why and without filling bytes.
 */
#include <engine/file_read.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Closes the descriptor on every return path. Copying is disabled because two owners would close
// the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

template <class Bytes>
FileReadOf<Bytes> readRegular(const std::filesystem::path& file, std::size_t maxBytes,
                              std::optional<std::size_t> headBytes) {
    FileReadOf<Bytes> out;
    // Non-blocking so that a FIFO with no writer opens at once (and is then
    // refused) instead of holding the game before its window.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // Only a path that does not exist counts as missing; a refused permission, for example,
        // sets why alone.
        out.missing = errno == ENOENT;
        out.why = std::strerror(errno);
        return out;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) {
        out.why = std::strerror(errno);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.why = kindOf(st.st_mode) + ", not a file";
        return out;
    }
    // The cap applies to the whole file, even when only its head is wanted.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        out.why = std::to_string(st.st_size) + " bytes, over the " + std::to_string(maxBytes) +
                  " bytes such a file may have";
        return out;
    }
    const std::size_t want = headBytes ? std::min(*headBytes, maxBytes) : maxBytes;
    Bytes bytes;
    bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), want));
    std::size_t done = 0;
    // The file may grow while it is read: read no more than was allowed, and
    // one byte past it tells a file that grew over the cap.
    for (;;) {
        // A full buffer ends a head read. Otherwise it grows to look for more: with a cap of 100
        // and a file of 100 bytes it becomes 101, and a read of 0 confirms the end, while one more
        // byte makes the file too large.
        if (done == bytes.size()) {
            if (headBytes || bytes.size() > maxBytes) {
                break;
            }
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        // A signal interrupted the call before any data arrived, so it is simply repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            out.why = std::strerror(errno);
            return out;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the unused tail, left when the file shrank or the buffer was enlarged to look for
    // more.
    bytes.resize(done);
    if (bytes.size() > maxBytes) {
        out.why = "it grew over the " + std::to_string(maxBytes) + " bytes such a file may have";
        return out;
    }
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace

FileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                         std::optional<std::size_t> headBytes) {
    return readRegular<std::string>(file, maxBytes, headBytes);
}

BinaryFileRead readRegularBinaryFile(const std::filesystem::path& file, std::size_t maxBytes,
                                     std::optional<std::size_t> headBytes) {
    return readRegular<std::vector<std::uint8_t>>(file, maxBytes, headBytes);
}

}  // namespace engine
