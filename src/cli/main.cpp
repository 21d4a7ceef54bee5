#include "Application.h"
#include "Console.h"
#include "Interrupts.h"
#include "SystemFileSystem.h"
#include "TerminalInput.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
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

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    quillo::cli::interrupts::install();
    quillo::SystemFileSystem fileSystem;
#ifdef _WIN32
    std::istream& in = std::cin;
#else
    // A question ends when a signal arrives, however the signal and the read fall in time.
    quillo::cli::TerminalInput terminal(0, quillo::cli::interrupts::wakeDescriptor());
    std::istream in(&terminal);
#endif
    quillo::cli::Console console(in, std::cout, std::cerr, isTerminal(0), isTerminal(2));
    return quillo::cli::Application(fileSystem, console).run(args);
}
