// A stand-in for Windows' certutil, whose -hashfile command batch files use to check pieces:
// Wine's certutil prints nothing. It prints what the real one prints on Windows 10 and 11, line
// for line, so that a batch file's content checks can be run under Wine.
#include "Sha256.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// shellapi.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The file's SHA-256 digest, or nothing when it cannot be opened or read.
bool hashFile(const wchar_t* path, quillo::Sha256::Digest& digest)
{
    const HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    quillo::Sha256 hash;
    std::vector<char> buffer(1 << 20);
    DWORD count = 0;
    bool ok = true;
    while ((ok = ::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                            nullptr) != 0) &&
           count > 0)
        hash.update(buffer.data(), count);
    ::CloseHandle(file);
    digest = hash.finish();
    return ok;
}

// Text for the console in its code page, as the real tool writes it. (The standard output is in
// text mode: each line end goes out as CR LF.)
std::string inConsoleCodePage(const wchar_t* text)
{
    const UINT page = ::GetConsoleOutputCP() != 0 ? ::GetConsoleOutputCP() : ::GetOEMCP();
    const int size = ::WideCharToMultiByte(page, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    ::WideCharToMultiByte(page, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();
    return result;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 4 || std::wcscmp(argv[1], L"-hashfile") != 0 ||
        ::_wcsicmp(argv[3], L"SHA256") != 0) {
        std::fputs("CertUtil: Unknown arguments.\n", stdout);
        return 87;
    }
    quillo::Sha256::Digest digest{};
    if (!hashFile(argv[2], digest)) {
        std::fputs("CertUtil: -hashfile command FAILED: 0x80070002 (WIN32: 2 "
                   "ERROR_FILE_NOT_FOUND)\nCertUtil: The system cannot find the file "
                   "specified.\n",
                   stdout);
        return 2;
    }
    std::printf("SHA256 hash of %s:\n%s\nCertUtil: -hashfile command completed "
                "successfully.\n",
                inConsoleCodePage(argv[2]).c_str(), quillo::Sha256::hex(digest).c_str());
    return 0;
}
