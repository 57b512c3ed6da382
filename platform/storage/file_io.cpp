#include "platform/storage/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/fields/quote.h"
#include "platform/storage/temp_files.h"

namespace platform {

namespace {

std::optional<WriteStage> g_fault;
std::atomic<std::uint32_t> g_tempCounter{0};

bool FaultAt(WriteStage stage) { return g_fault.has_value() && *g_fault == stage; }

// Message for a failed system call; a simulated failure reads like an I/O error.
std::string SystemError(int error) { return std::strerror(error); }
constexpr int kSimulatedError = EIO;

// Closes a descriptor on every path out of a function.
class FileHandle {
public:
    explicit FileHandle(int fd) : _fd(fd) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Get() const { return _fd; }
    bool Valid() const { return _fd >= 0; }
    /// Closes now; returns 0 or the errno of a failed close.
    int Close() {
        if (_fd < 0) {
            return 0;
        }
        const int result = ::close(_fd);
        _fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int _fd = -1;
};

// Writes all `size` bytes, retrying after signals and short writes; returns 0 or an errno.
int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Makes the rename itself durable. Best effort: some file systems refuse to sync a directory,
// and the new file is complete either way.
void SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// "a directory", "a named pipe", ...: what a file that is not a regular one is.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

WriteResult WriteBytesAtomic(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    const auto fail = [&](const std::string& what) {
        return WriteResult{fmt::format("cannot write \"{}\": {}", ShownPath(path.string()), what)};
    };
    if (path.filename().empty()) {
        return fail("the path names no file");
    }
    // The rename would replace whatever is there: a link the user made to a file elsewhere,
    // a pipe or a device. Only a regular file (or nothing) is ours to replace.
    struct stat existing {};
    const bool replacing = ::lstat(path.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        return fail(fmt::format("cannot replace the file: it is {}, not a regular file", KindOf(existing.st_mode)));
    }
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    // A hidden name unique to this process and call, in the target's directory so that the
    // rename stays within one file system.
    std::filesystem::path temp;
    int fd = -1;
    int openError = 0;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = dir /
               TemporaryFileName(path.filename().string(), static_cast<long>(::getpid()), g_tempCounter.fetch_add(1));
        if (FaultAt(WriteStage::CreateTemp)) {
            openError = kSimulatedError;
            break;
        }
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        openError = fd < 0 ? errno : 0;
        if (fd < 0 && openError != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return fail(
            fmt::format("cannot create temporary file \"{}\": {}", ShownPath(temp.string()), SystemError(openError)));
    }

    FileHandle file(fd);
    const auto failAndRemove = [&](const std::string& what) {
        file.Close();
        ::unlink(temp.c_str());
        return fail(what);
    };
    // The new file takes the permissions of the one it replaces.
    if (replacing && ::fchmod(file.Get(), existing.st_mode & 07777) != 0) {
        return failAndRemove(fmt::format("cannot keep the file's permissions: {}", SystemError(errno)));
    }

    if (FaultAt(WriteStage::Write)) {
        // Leave a half-written temporary file behind, as a full disk would.
        WriteAll(file.Get(), data, size / 2);
        return failAndRemove(SystemError(kSimulatedError));
    }
    if (const int error = WriteAll(file.Get(), data, size); error != 0) {
        return failAndRemove(SystemError(error));
    }
    if (FaultAt(WriteStage::Sync)) {
        return failAndRemove(fmt::format("cannot flush to disk: {}", SystemError(kSimulatedError)));
    }
    if (::fsync(file.Get()) != 0) {
        return failAndRemove(fmt::format("cannot flush to disk: {}", SystemError(errno)));
    }
    if (const int error = file.Close(); error != 0) {
        return failAndRemove(fmt::format("cannot close: {}", SystemError(error)));
    }
    if (FaultAt(WriteStage::Rename)) {
        return failAndRemove(fmt::format("cannot replace the file: {}", SystemError(kSimulatedError)));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return failAndRemove(fmt::format("cannot replace the file: {}", SystemError(errno)));
    }
    SyncDirectory(dir);
    return {};
}

}  // namespace

WriteResult WriteFileAtomic(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    return WriteBytesAtomic(path, bytes.data(), bytes.size());
}

WriteResult WriteFileAtomic(const std::filesystem::path& path, std::string_view text) {
    return WriteBytesAtomic(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

ReadResult ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const auto fail = [&](const std::string& what) {
        ReadResult result;
        result.error = fmt::format("cannot read \"{}\": {}", ShownPath(path.string()), what);
        result.problem = what;
        return result;
    };

    // What is there is looked at before it is opened, so that a device is never opened
    // (opening one can act on it); then again on the open file, in case it was swapped
    // meanwhile. Non-blocking and without taking a terminal, so that even that open of a
    // pipe or a device put in place at that moment cannot hang or act.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        ReadResult result = fail(error == ENOENT ? std::string("no such file") : SystemError(error));
        result.missing = error == ENOENT;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(fmt::format("it is {}, not a regular file", KindOf(info.st_mode)));
    }
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.Valid()) {
        const int error = errno;
        ReadResult result = fail(error == ENOENT ? std::string("no such file") : SystemError(error));
        result.missing = error == ENOENT;
        return result;
    }
    if (::fstat(file.Get(), &info) != 0) {
        return fail(SystemError(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(fmt::format("it is {}, not a regular file", KindOf(info.st_mode)));
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ReadResult result = fail(fmt::format("it holds {} bytes, more than the limit of {}",
                                             static_cast<long long>(info.st_size), maxBytes));
        result.tooLarge = true;
        return result;
    }

    // The file may grow while it is read (or report no size at all, like some system files):
    // read on past the reported size, but never more than one byte past the limit.
    const std::size_t hardLimit = maxBytes < SIZE_MAX ? maxBytes + 1 : SIZE_MAX;
    constexpr std::size_t kGrowStep = 64 * 1024;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes) {
                ReadResult result =
                    fail(fmt::format("it grew beyond the limit of {} bytes while being read", maxBytes));
                result.tooLarge = true;
                return result;
            }
            bytes.resize(bytes.size() + std::min(kGrowStep, hardLimit - bytes.size()));
        }
        const ssize_t got = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(SystemError(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    ReadResult result;
    result.bytes = std::move(bytes);
    return result;
}

ScopedWriteFault::ScopedWriteFault(WriteStage stage) : _previous(g_fault) { g_fault = stage; }

ScopedWriteFault::~ScopedWriteFault() { g_fault = _previous; }

}  // namespace platform
