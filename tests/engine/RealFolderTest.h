#pragma once

#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace quillo::test {

/**
 * Tests on real files: a temporary folder holding "pieces/" and "joined/", and the system's file
 * system. A split changes the current directory; it is put back after each test, so that the
 * tests that follow do not notice.
 */
class RealFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_startFolder = std::filesystem::current_path();
        std::filesystem::create_directory(folder / "pieces");
        std::filesystem::create_directory(folder / "joined");
    }

    void TearDown() override { std::filesystem::current_path(m_startFolder); }

    TempFolder folder;
    SystemFileSystem fs;

private:
    std::filesystem::path m_startFolder;
};

} // namespace quillo::test
