#include "Application.h"
#include "Console.h"
#include "Interrupts.h"
#include "SystemFileSystem.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    quillo::cli::interrupts::install();
    quillo::SystemFileSystem fileSystem;
    quillo::cli::Console console(std::cin, std::cout, std::cerr, isatty(0) != 0, isatty(2) != 0);
    return quillo::cli::Application(fileSystem, console).run(args);
}
