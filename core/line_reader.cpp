// The chunked line reader of the configuration file.

#include "line_reader.h"

namespace voskar {

bool LineScanner::Next(LineSummary& line, bool stopEarly)
{
    line = LineSummary{};
    int c = Get();
    if (c < 0) {
        return false;
    }
    while (c >= 0 && c != '\r' && c != '\n') {
        line.Add(static_cast<char>(c));
        if (stopEarly && line.length > LineSummary::HeadSize) {
            return !failed_;
        }
        c = Get();
    }
    if (c == '\r' && Peek() == '\n') {
        Get();
    }
    return !failed_;
}

int LineScanner::Peek()
{
    if (pos_ == len_ && !Fill()) {
        return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_]);
}

int LineScanner::Get()
{
    const int c = Peek();
    if (c >= 0) {
        ++pos_;
    }
    return c;
}

bool LineScanner::Fill()
{
    if (failed_ || atEnd_) {
        return false;
    }
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    len_ = static_cast<std::size_t>(in_.gcount());
    pos_ = 0;
    if (in_.bad()) {
        failed_ = true;
        return false;
    }
    if (len_ < buffer_.size()) {
        atEnd_ = true;
    }
    return len_ > 0;
}

}  // namespace voskar
