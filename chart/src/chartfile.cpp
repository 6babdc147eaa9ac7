/*
 * Loads a chart file as text whose line breaks are all CR LF, turning each failure into an Error
 * whose message the user sees. LoadChartFile checks that the path names something other than a
 * folder, opens it, and reads a regular file straight into a string sized from fstat. It then
 * drains whatever else the descriptor yields through a buffer, rejects NUL bytes and text too
 * large once normalized, and converts line breaks in place. FileErrorMessage builds the
 * open-failure messages from an action, the absolute path and the system's reason.
 */
#include "chart/chartfile.h"

#include "chart/error.h"
#include "chart/text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace chart {

namespace {

// Closes the descriptor however the load leaves, by return or by throw; a negative value means
// nothing was opened.
struct Fd {
    int Value;
    ~Fd()
    {
        if (Value >= 0)
            ::close(Value);
    }
};

std::string FullPath(const std::string& path)
{
    std::error_code ec;
    const auto full = std::filesystem::absolute(path, ec);
    // When the path cannot be made absolute, the message shows it as given.
    return ec ? path : full.lexically_normal().string();
}

} // namespace

std::string FileErrorMessage(const char* what, const std::string& path, int errnum)
{
    std::string reason = std::strerror(errnum);
    // Trailing spaces, dots and line breaks are dropped so the message ends on the reason's last
    // word.
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.' || reason.back() == '\n' ||
                               reason.back() == '\r'))
        reason.pop_back();
    return std::string(what) + " \"" + FullPath(path) + "\". " + reason;
}

std::string LoadChartFile(const std::string& path)
{
    struct stat info {};
    // An empty path, a failed stat and a folder all count as a file that does not exist.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        throw Error("The file specified does not exist: " + path);

    Fd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (fd.Value < 0)
        throw Error(FileErrorMessage("Cannot open file", path, errno));
    if (::fstat(fd.Value, &info) != 0)
        throw Error(FileErrorMessage("Cannot open file", path, errno));
    // Only a regular file's size is known up front; other sources are bounded as they are read.
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > MaxTextSize)
        throw Error("Text exceeds memo capacity");

    // Read straight into the text, with room for the CRs its line breaks may gain: the room is
    // never written unless needed, so never resident, and no second copy of the file is made.
    std::string text;
    const auto readInto = [&](char* to, std::size_t count) {
        for (;;) {
            const ssize_t got = ::read(fd.Value, to, count);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            // A read interrupted by a signal is retried; any other failure ends the load.
            if (errno != EINTR)
                throw Error(FileErrorMessage("Cannot open file", path, errno));
        }
    };
    if (S_ISREG(info.st_mode)) {
        const auto size = static_cast<std::size_t>(info.st_size);
        // An 8000-byte file reserves 9064 bytes, so up to 1064 lone breaks can become CR LF
        // without reallocating.
        text.reserve(size + size / 8 + 64);
        text.resize(size);
        std::size_t filled = 0;
        while (filled < size) {
            const std::size_t got = readInto(text.data() + filled, size - filled);
            // Zero bytes means end of file: a file that shrank meanwhile is cut to what was
            // actually read.
            if (got == 0)
                break;
            filled += got;
        }
        text.resize(filled);
    }
    // Whatever the size did not tell: a pipe, a device, a file that grew meanwhile.
    char buffer[65536];
    while (const std::size_t got = readInto(buffer, sizeof buffer)) {
        text.append(buffer, got);
        if (text.size() > MaxTextSize)
            throw Error("Text exceeds memo capacity");
    }
    if (text.find('\0') != std::string::npos)
        throw Error(FileErrorMessage("Cannot open file", path, EILSEQ) +
                    ": the file holds NUL bytes (16-bit text is not a chart file)");
    // The bound applies to the normalized size: 10 lone LFs add 10 bytes to the count.
    if (text.size() + CountLoneBreaks(text) > MaxTextSize)
        throw Error("Text exceeds memo capacity");
    NormalizeLineBreaksInPlace(text);
    return text;
}

} // namespace chart
