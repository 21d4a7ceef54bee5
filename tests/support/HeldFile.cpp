/*
 * Holds a file so that other opens find it taken: a handle that shares nothing on Windows, an
 * exclusive non-blocking flock on POSIX. held() reports whether the hold was obtained, and
 * release(), which the destructor also runs, drops it and leaves the object empty.
 */
#include "HeldFile.h"

#ifdef _WIN32
#include "WinPath.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace quillo::test {

#ifdef _WIN32
HeldFile::HeldFile(const std::string& path)
    : m_handle(::CreateFileW(winpath::forSystem(path).value_or(L"").c_str(), GENERIC_READ, 0,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{}

bool HeldFile::held() const
{
    return m_handle != INVALID_HANDLE_VALUE;
}

void HeldFile::release()
{
    if (held())
        ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}
#else
HeldFile::HeldFile(const std::string& path) : m_descriptor(::open(path.c_str(), O_RDONLY))
{
    // A refused lock closes the descriptor at once, so held() reports false and no unlocked
    // descriptor is kept open.
    if (m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0)
        release();
}

bool HeldFile::held() const
{
    return m_descriptor >= 0;
}

void HeldFile::release()
{
    if (held())
        ::close(m_descriptor);
    m_descriptor = -1;
}
#endif

HeldFile::~HeldFile()
{
    release();
}

} // namespace quillo::test
