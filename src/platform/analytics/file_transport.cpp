/*
 * Turns a batch of events into JSON lines and appends them to one file with POSIX calls. Send asks
 * File for the path at each call, prepares the parent folder, then writes the text in one loop.
 * Failures come back as false with a message in error.
 */
#include "analytics/file_transport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "save/save_folder.h"

namespace engine {

std::filesystem::path FileAnalyticsTransport::File() const {
    return _file.empty() ? SaveFolder::Get() / kFileName : _file;
}

bool FileAnalyticsTransport::Send(std::span<const AnalyticsEvent> events, std::string& error) {
    const std::filesystem::path file = File();
    if (!SaveFolder::Prepare(file.has_parent_path() ? file.parent_path() : ".", &error))
        return false;
    std::string text;
    for (const AnalyticsEvent& e : events) text += ToJsonLine(e) + "\n";

    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // The old end of the file is the length to cut back to. It is -1 when seeking fails, and the
    // cut is then skipped.
    const off_t start = ::lseek(fd, 0, SEEK_END);
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Built before ftruncate and close, which may change errno. A write that returns 0
            // sets no errno, so EIO stands in.
            error = "cannot write " + file.string() + ": " + std::strerror(n < 0 ? errno : EIO);
            // The events stay buffered and are written again: a half-written batch would
            // leave a torn line and, after the retry, duplicates.
            if (start >= 0 && ::ftruncate(fd, start) != 0)
                error += " (and the partial batch could not be cut off)";
            ::close(fd);
            return false;
        }
        // A write may take fewer bytes than asked: with 100 left and 60 taken, the loop goes on
        // with the last 40.
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
