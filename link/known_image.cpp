/*
 * Keeps a copy of module memory beside a bitset that marks which addresses hold known values.
 * Every accessor and mutator first checks the address against 0..ImageLastAddress. NoteVersion and
 * NoteCapacity reset the whole object when the identity differs from the one noted before, so
 * bytes learned from one module never stand against another.
 */
#include "known_image.h"

#include <algorithm>
#include <cstddef>

namespace voskar {

namespace {

bool InImage(int address)
{
    return address >= 0 && address <= ImageLastAddress;
}

bool SameVersion(const IdentifyReply& a, const IdentifyReply& b)
{
    return a.version == b.version && a.suffix == b.suffix;
}

}  // namespace

bool KnownModuleImage::Knows(int address) const
{
    return InImage(address) && known_.test(static_cast<std::size_t>(address));
}

std::uint8_t KnownModuleImage::At(int address) const
{
    return InImage(address) ? bytes_[static_cast<std::size_t>(address)] : 0;
}

void KnownModuleImage::Learn(int address, std::uint8_t value)
{
    if (!InImage(address)) {
        return;
    }
    const auto at = static_cast<std::size_t>(address);
    bytes_[at] = value;
    known_.set(at);
}

void KnownModuleImage::LearnRange(const ImageBytes& image, int first, int last)
{
    // The range is clamped to the image, so first -5 and last 3 learn addresses 0..3; a first
    // beyond last learns nothing.
    for (int address = std::max(first, 0); address <= std::min(last, ImageLastAddress); ++address) {
        Learn(address, image[static_cast<std::size_t>(address)]);
    }
}

void KnownModuleImage::Unlearn(int address)
{
    if (InImage(address)) {
        known_.reset(static_cast<std::size_t>(address));
    }
}

void KnownModuleImage::NoteVersion(const IdentifyReply& version)
{
    // With no version noted yet, nothing is forgotten; the first identify only records it.
    if (version_ && !SameVersion(*version_, version)) {
        Forget();
    }
    version_ = version;
}

void KnownModuleImage::NoteCapacity(int maxRoutes)
{
    if (capacity_ && *capacity_ != maxRoutes) {
        Forget();
    }
    capacity_ = maxRoutes;
}

void KnownModuleImage::Forget()
{
    *this = KnownModuleImage();
}

}  // namespace voskar
