#pragma once

// Redirects the standard error stream into a temporary file for the life of the object, so that a
// test can watch, while it runs, what another thread writes there.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace orvani::test
{
class StderrCapture
{
public:
    StderrCapture()
    {
        std::cerr.flush();
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        const int fd =
            ::open(file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }

    ~StderrCapture()
    {
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }

    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text() const { return file.getFile().loadFileAsString().toStdString(); }

private:
    juce::TemporaryFile file{".stderr"};
    int saved = -1;
};
} // namespace orvani::test
