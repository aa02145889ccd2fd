#pragma once

// What the tool knows the module holds, apart from the configuration being edited: which bytes
// of the module's memory it knows and their values, and the module's version and route capacity
// that they belong to. It is what a store of only the changes compares the configuration with.

#include <cstdint>
#include <optional>

#include "protocol.h"
#include "store_changes.h"
#include "vsk_var1.h"

namespace voskar {

class KnownModuleImage {
public:
    // Whether any byte is known.
    bool Empty() const { return known_.none(); }
    bool Knows(int address) const;
    // The module's byte at address; meaningful where Knows(address).
    std::uint8_t At(int address) const;
    const ImageBytes& Values() const { return bytes_; }
    const AddressSet& KnownAddresses() const { return known_; }

    // The module holds value at address: it was read, or its write was acknowledged. Addresses
    // outside the image are ignored.
    void Learn(int address, std::uint8_t value);
    // The module holds image at addresses first..last.
    void LearnRange(const ImageBytes& image, int first, int last);
    // The module may hold anything at address: a write went out that it has not acknowledged.
    void Unlearn(int address);

    // The module the bytes belong to. A version or capacity other than the one noted before
    // means another module (or the same one changed): every byte is forgotten first.
    void NoteVersion(const IdentifyReply& version);
    void NoteCapacity(int maxRoutes);
    const std::optional<IdentifyReply>& Version() const { return version_; }
    std::optional<int> Capacity() const { return capacity_; }

    // Nothing is known any more, not even which module it was.
    void Forget();

private:
    ImageBytes bytes_{};
    AddressSet known_;
    std::optional<IdentifyReply> version_;
    std::optional<int> capacity_;
};

}  // namespace voskar
