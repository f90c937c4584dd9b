#include "save/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::AtomicFile {
namespace {
std::string ErrnoText() {
    return std::strerror(errno);
}

bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
}  // namespace

std::filesystem::path TemporaryOf(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    return tmp;
}

ReadStatus Read(const std::filesystem::path& path, std::string& out, std::string* error) {
    out.clear();
    // Non-blocking, so that a pipe put in the file's place cannot hang the start-up; it has
    // no effect on a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        Fail(error, "cannot open: " + ErrnoText());
        return ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Fail(error, "cannot read: " + ErrnoText());
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(error, "is not a regular file");
        ::close(fd);
        return ReadStatus::Failed;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot read: " + ErrnoText());
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool Replace(const std::filesystem::path& path, std::string_view data, std::string* error) {
    const std::filesystem::path tmp = TemporaryOf(path);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + tmp.string() + ": " + ErrnoText());
    // Without the flush, a power cut after the rename could leave the new name pointing at
    // blocks that were never written.
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        const std::string why = ErrnoText();
        ::close(fd);
        ::unlink(tmp.c_str());
        return Fail(error, "cannot write " + tmp.string() + ": " + why);
    }
    if (::close(fd) != 0) {
        const std::string why = ErrnoText();
        ::unlink(tmp.c_str());
        return Fail(error, "cannot write " + tmp.string() + ": " + why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string why = ErrnoText();
        ::unlink(tmp.c_str());
        return Fail(error, "cannot rename " + tmp.string() + " to " + path.string() + ": " + why);
    }
    // The rename itself is only durable once the folder's entry is on disk. The file is
    // already replaced here, so a folder that cannot be flushed is not a failure.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine::AtomicFile
