#include "QMSafeFile.h"

#if JUCE_WINDOWS
#include <filesystem>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvani
{
#if JUCE_WINDOWS
bool isRegularFile(const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file.getFullPathName().toWideCharPointer(), error);
}

bool readRegularFile(const juce::File& file, std::size_t maximumBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    if (!isRegularFile(file) || static_cast<std::size_t>(file.getSize()) > maximumBytes)
        return false;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    juce::MemoryOutputStream out(contents, false);
    out.writeFromInputStream(in, static_cast<juce::int64>(maximumBytes) + 1);
    out.flush();
    if (contents.getSize() > maximumBytes)
    {
        contents.reset();
        return false;
    }
    return true;
}
#else
namespace
{
// Closes the descriptor when the read is done, whatever way it ends.
struct Descriptor
{
    explicit Descriptor(int fdIn) noexcept : fd(fdIn) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};
} // namespace

bool isRegularFile(const juce::File& file)
{
    struct stat info
    {
    };
    return file.getFullPathName().isNotEmpty() && ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

bool readRegularFile(const juce::File& file, std::size_t maximumBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    if (file.getFullPathName().isEmpty())
        return false;

    // Not blocking: opening a named pipe would otherwise wait for a writer that never comes. The
    // type is checked on the opened file itself, so it cannot change between check and read.
    const Descriptor in(::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info
    {
    };
    if (in.fd < 0 || ::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > maximumBytes)
        return false;

    // The size may change while reading; at most one byte past the limit is ever read.
    juce::MemoryBlock data(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;)
    {
        if (used == data.getSize())
        {
            if (used > maximumBytes)
                return false;
            data.setSize(juce::jmin(maximumBytes + 1, used * 2 + 1));
        }
        const auto got = ::read(in.fd, static_cast<char*>(data.getData()) + used, data.getSize() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maximumBytes)
        return false;
    data.setSize(used);
    contents.swapWith(data);
    return true;
}
#endif
} // namespace orvani
