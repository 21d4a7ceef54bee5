// Any bytes as a parity volume beside a set: reading ends with a layout or a refusal, never a
// crash, and a layout it gives keeps the promises a rebuild relies on.
#include "ParityReader.h"
#include "SystemFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string base = "/tmp/quillo-fuzz-parity-" + std::to_string(::getpid());
    static const std::string volume = base + ".vol0+1.par2";
    // The one file is rewritten for every input and removed when the run ends.
    static const int removal = std::atexit([] { std::remove(volume.c_str()); });
    (void)removal;
    std::FILE* file = std::fopen(volume.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    quillo::SystemFileSystem fileSystem;
    quillo::EngineError failure;
    const auto layout = quillo::readParity(fileSystem, base, failure);
    if (!layout)
        return 0;
    if (layout->sliceSize == 0 || layout->sliceSize % 4 != 0 ||
        layout->recoveryOffset + layout->sliceSize > size)
        std::abort();
    for (const auto& piece : layout->pieces) {
        if (piece.length > layout->sliceSize || piece.name.empty() ||
            piece.name.find('/') != std::string::npos)
            std::abort();
    }
    return 0;
}
