// quillo-cli-manual: writes quillo-cli's manual page or its bash completion at build time, from
// the same tables the program reads its command line with.
#include "Completion.h"
#include "ManualPage.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

std::string readFile(const std::string& path)
{
    // The file is read in binary mode so that the template reaches completionScript byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // The two iterators copy everything up to end of file into the returned string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& text)
{
    // An existing output is truncated, not appended to.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the check makes a failure of the final flush count as a failed write.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string usage = "usage: quillo-cli-manual page OUTPUT\n"
                              "       quillo-cli-manual completion TEMPLATE OUTPUT\n";
    try {
        // argv[1] is read only when it exists; otherwise what stays empty and falls through to the
        // usage text.
        const std::string what = argc > 1 ? argv[1] : "";
        if (what == "page" && argc == 3)
            writeFile(argv[2], quillo::cli::manualPage());
        else if (what == "completion" && argc == 4)
            writeFile(argv[3], quillo::cli::completionScript(readFile(argv[2])));
        else {
            std::cerr << usage;
            // 64 marks a malformed command line, apart from 1 for a failed read or write.
            return 64;
        }
    } catch (const std::exception& error) {
        std::cerr << "quillo-cli-manual: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
