#pragma once

// Whole-file reads and writes for tests that check what lands on disk.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace voskar::test_files {

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace voskar::test_files
