#pragma once

#include <string>

namespace quillo::test {

/**
 * Another program's hold on an existing file, for as long as the object lives or until release():
 * an exclusive lock on POSIX, a handle that shares nothing on Windows.
 */
class HeldFile
{
public:
    explicit HeldFile(const std::string& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    /// False when the file could not be taken.
    bool held() const;

    void release();

private:
#ifdef _WIN32
    void* m_handle;
#else
    int m_descriptor;
#endif
};

} // namespace quillo::test
