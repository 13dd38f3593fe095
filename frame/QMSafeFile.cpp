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

bool writeFileSafely(const juce::File& target, const void* data, std::size_t size)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !out.write(data, size))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return static_cast<std::size_t>(temporary.getFile().getSize()) == size &&
           temporary.overwriteTargetFileWithTemporary();
}
#else
namespace
{
// Closes the descriptor when it goes out of scope, whatever way the work ends.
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

bool writeFileSafely(const juce::File& target, const void* data, std::size_t size)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory() || (size > 0 && data == nullptr))
        return false;

    // Every step goes through the folder opened once here: a link on the way that changes while we
    // write cannot make the rename or the clean-up reach another folder.
    const Descriptor folder(::open(target.getParentDirectory().getFullPathName().toRawUTF8(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return false;
    const auto targetName = target.getFileName();
    const auto* name = targetName.toRawUTF8();

    // A short hidden name beside the target (so the rename stays on one file system and a target
    // name near the length limit still leaves room for it).
    juce::String temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        temporary = "." + juce::Uuid().toString().substring(0, 16) + ".tmp";
        fd = ::openat(folder.fd, temporary.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = true;
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t written = 0; ok && written < size;)
    {
        const auto n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false; // a full disk, a size limit, an I/O error
        else
            written += static_cast<std::size_t>(n);
    }

    struct stat info
    {
    };
    ok = ok && ::fsync(fd) == 0 && ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) == size;

    // The replacement keeps the permissions of the file it replaces.
    struct stat old
    {
    };
    if (ok && ::fstatat(folder.fd, name, &old, 0) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(fd, old.st_mode & 07777);

    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(folder.fd, temporary.toRawUTF8(), folder.fd, name) == 0;
    if (!ok)
        (void)::unlinkat(folder.fd, temporary.toRawUTF8(), 0);
    return ok;
}
#endif

bool writeFileSafely(const juce::File& target, const juce::String& text)
{
    return writeFileSafely(target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace orvani
