// Linux only: Windows has MoveFileEx without replacing (SystemFileSystemWin.cpp).
#ifndef _WIN32

#include "NoReplaceRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillo {

namespace {

constexpr unsigned kRenameNoReplace = 1; // RENAME_NOREPLACE, for C libraries that lack it

// errno of the call, 0 when it succeeded.
int outcome(int result)
{
    return result == 0 ? 0 : errno;
}

int renameInKernel(const std::string& from, const std::string& to)
{
#ifdef SYS_renameat2
    return outcome(static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kRenameNoReplace)));
#else
    return ENOSYS;
#endif
}

int renameByLink(const std::string& from, const std::string& to)
{
    if (const int error = outcome(::link(from.c_str(), to.c_str())))
        return error;
    const int error = outcome(::unlink(from.c_str()));
    // Two names for one file are no rename: take the new one back.
    if (error != 0)
        ::unlink(to.c_str());
    return error;
}

int renameAfterCheck(const std::string& from, const std::string& to)
{
    struct stat info
    {
    };
    if (::lstat(to.c_str(), &info) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    // Something that appears at `to` from here on is replaced: the one window this way leaves.
    return outcome(std::rename(from.c_str(), to.c_str()));
}

bool kernelRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

bool linkRefused(int error)
{
    return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace

int renameNoReplace(const std::string& from, const std::string& to, NoReplaceWay first)
{
    if (first == NoReplaceWay::Kernel) {
        const int error = renameInKernel(from, to);
        if (!kernelRefused(error))
            return error;
    }
    if (first != NoReplaceWay::Check) {
        const int error = renameByLink(from, to);
        if (!linkRefused(error))
            return error;
    }
    return renameAfterCheck(from, to);
}

} // namespace quillo

#endif
