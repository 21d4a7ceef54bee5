#include "Application.h"
#include "Console.h"
#include "Interrupts.h"
#include "SystemFileSystem.h"
#include "TerminalInput.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include "WinConsoleBuffer.h"
#include "WinText.h"

#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace {

bool isTerminal(int descriptor)
{
#ifdef _WIN32
    // _isatty() holds for every character device, NUL among them; only a console has a mode.
    DWORD mode = 0;
    return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)), &mode) != 0;
#else
    return ::isatty(descriptor) != 0;
#endif
}

#ifdef _WIN32
// The arguments in UTF-8. The system keeps the command line in UTF-16; argv has it in the ANSI
// code page, which holds few of the characters a name may have.
std::vector<std::string> arguments(int argc, char* argv[])
{
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr)
        return {argv + 1, argv + argc};
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(quillo::wintext::toUtf8(words[i]));
    ::LocalFree(words);
    return args;
}

// A buffer that shows text in the console behind `descriptor`; nothing for a pipe or a file,
// which take the UTF-8 bytes as they are.
std::unique_ptr<quillo::cli::WinConsoleBuffer> consoleBuffer(int descriptor)
{
    if (!isTerminal(descriptor))
        return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    return std::make_unique<quillo::cli::WinConsoleBuffer>([handle](std::wstring_view text) {
        DWORD written = 0;
        return ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written,
                               nullptr) != 0;
    });
}
#else
std::vector<std::string> arguments(int argc, char* argv[])
{
    return {argv + 1, argv + argc};
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    const auto args = arguments(argc, argv);
    quillo::cli::interrupts::install();
    quillo::SystemFileSystem fileSystem;
#ifdef _WIN32
    std::istream& in = std::cin;
    const auto outBuffer = consoleBuffer(1);
    const auto errBuffer = consoleBuffer(2);
    std::ostream out(outBuffer ? outBuffer.get() : std::cout.rdbuf());
    std::ostream err(errBuffer ? errBuffer.get() : std::cerr.rdbuf());
#else
    // A question ends when a signal arrives, however the signal and the read fall in time.
    quillo::cli::TerminalInput terminal(0, quillo::cli::interrupts::wakeDescriptor());
    std::istream in(&terminal);
    std::ostream& out = std::cout;
    std::ostream& err = std::cerr;
#endif
    quillo::cli::Console console(in, out, err, isTerminal(0), isTerminal(2));
    return quillo::cli::Application(fileSystem, console).run(args);
}
