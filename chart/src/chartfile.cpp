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
    return ec ? path : full.lexically_normal().string();
}

} // namespace

std::string FileErrorMessage(const char* what, const std::string& path, int errnum)
{
    std::string reason = std::strerror(errnum);
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.' || reason.back() == '\n' ||
                               reason.back() == '\r'))
        reason.pop_back();
    return std::string(what) + " \"" + FullPath(path) + "\". " + reason;
}

std::string LoadChartFile(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        throw Error("The file specified does not exist: " + path);

    Fd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (fd.Value < 0)
        throw Error(FileErrorMessage("Cannot open file", path, errno));
    if (::fstat(fd.Value, &info) != 0)
        throw Error(FileErrorMessage("Cannot open file", path, errno));
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > MaxTextSize)
        throw Error("Text exceeds memo capacity");

    std::string bytes;
    if (S_ISREG(info.st_mode))
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Value, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Error(FileErrorMessage("Cannot open file", path, errno));
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > MaxTextSize)
            throw Error("Text exceeds memo capacity");
    }
    if (bytes.find('\0') != std::string::npos)
        throw Error(FileErrorMessage("Cannot open file", path, EILSEQ) +
                    ": the file holds NUL bytes (16-bit text is not a chart file)");
    if (IsCrLfText(bytes))
        return bytes;
    std::string text = NormalizeLineBreaks(bytes);
    if (text.size() > MaxTextSize)
        throw Error("Text exceeds memo capacity");
    return text;
}

} // namespace chart
