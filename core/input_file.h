#pragma once

// A file opened for reading that never holds the program: opening a pipe does not wait for a
// writer, and a pipe or a device that gives nothing for a while fails the read instead of waiting
// for ever. The POSIX half and the portable half (standard library files only) are chosen by the
// build.

#include <filesystem>
#include <istream>
#include <memory>
#include <system_error>

namespace voskar {

class InputFile {
public:
    enum class State {
        Open,       // Stream() reads the file
        CannotOpen  // missing, a folder, no right to read it
    };

    // How long a pipe or a device may give nothing before the read fails.
    static constexpr int StallLimitMs = 2000;

    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    State GetState() const { return state_; }
    // Why the file did not open, as the system says it ("No such file or directory").
    std::error_code OpenError() const { return openError_; }
    // Reading fails (the stream goes bad) on an error of the file system or a stall.
    std::istream& Stream() { return *stream_; }

    bool IsPipe() const { return pipe_; }
    // The read failed because nothing came within StallLimitMs; nothingArrived: not a single
    // byte came, as from a pipe that nobody writes into.
    bool Stalled() const;
    bool NothingArrived() const;

    class Source;

private:
    State state_ = State::CannotOpen;
    std::error_code openError_;
    bool pipe_ = false;
    std::unique_ptr<Source> source_;
    std::unique_ptr<std::istream> stream_;
};

}  // namespace voskar
