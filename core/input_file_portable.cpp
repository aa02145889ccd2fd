// Reading a file with the standard library's files only: no pipes to wait for here.

#include <fstream>
#include <system_error>

#include <cerrno>

#include "input_file.h"

namespace voskar {

class InputFile::Source final : public std::filebuf {};

InputFile::InputFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        openError_ = std::make_error_code(std::errc::is_a_directory);
        return;
    }
    source_ = std::make_unique<Source>();
    errno = 0;
    if (source_->open(path, std::ios::in | std::ios::binary) == nullptr) {
        // The C library under the stream says why, where it says anything.
        openError_ =
            errno != 0 ? std::error_code(errno, std::generic_category())
                       : std::make_error_code(std::filesystem::exists(path, ec) ? std::errc::io_error
                                                                                : std::errc::no_such_file_or_directory);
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
