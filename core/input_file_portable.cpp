// Reading a file with the standard library's files only: no pipes to wait for here.

#include <fstream>
#include <system_error>

#include "input_file.h"

namespace voskar {

class InputFile::Source final : public std::filebuf {};

InputFile::InputFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return;
    }
    source_ = std::make_unique<Source>();
    if (source_->open(path, std::ios::in | std::ios::binary) == nullptr) {
        return;
    }
    stream_ = std::make_unique<std::istream>(source_.get());
    state_ = State::Open;
}

InputFile::~InputFile() = default;

bool InputFile::Stalled() const
{
    return false;
}

bool InputFile::NothingArrived() const
{
    return false;
}

}  // namespace voskar
