// QuietStderr: standard error sent to /dev/null for one scope, for libraries that print their own complaints.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// While an object lives, file descriptor 2 points at /dev/null; the destructor puts the old
// one back. Meant for short single-threaded stretches (opening a device at start-up): any
// thread's output to standard error is lost meanwhile.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStderr()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};
