// The addresses a store of only the changes writes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#include "store_changes.h"
#include "vsk_var1.h"

using namespace voskar;

namespace {

// Builds the module's image as a fixed pattern, a*13+5 cut to a byte, so each case can change
// single bytes against known values; address 2, for example, holds 31.
ImageBytes Held()
{
    ImageBytes image{};
    for (std::size_t a = 0; a < image.size(); ++a) {
        image[a] = static_cast<std::uint8_t>(a * 13 + 5);
    }
    return image;
}

// One row of the table: maxRoutes is the capacity passed on, edit turns the held image into the
// wanted one, and written lists the addresses expected back in ascending order.
struct ChangeCase {
    const char* name;
    int maxRoutes;
    std::function<void(ImageBytes&)> edit;  // what the configuration changes against the module
    std::vector<int> written;
};

// XOR with the nonzero 0x5A always changes the byte, so each flipped address differs; flipping one
// address twice would undo it, and no case does that.
void Flip(ImageBytes& image, int address)
{
    image[static_cast<std::size_t>(address)] ^= 0x5A;
}

}  // namespace

TEST(StoreChanges, OnlyDifferingAddressesOfTheStoreAllRangeAscending)
{
    // The cases fit a store-all range from address 1 to 48 plus 12 per route, cut at 815: 20
    // routes end at 288, 64 would reach 816, 70 still stop at 815, and a capacity of -1 leaves 48.
    const ChangeCase cases[] = {
        {"nothing", 64, [](ImageBytes&) {}, {}},
        {"one route, three of its bytes, edited out of order",
         64,
         [](ImageBytes& i) {
             // Flipped out of order so that the result has to be sorted to come back ascending.
             Flip(i, 107);
             Flip(i, 96);
             Flip(i, 100);
         },
         {96, 100, 107}},
        {"one peripheral byte", 64, [](ImageBytes& i) { Flip(i, 6); }, {6}},
        {"address 0 never", 64, [](ImageBytes& i) { Flip(i, 0); }, {}},
        {"address 0 beside address 1",
         64,
         [](ImageBytes& i) {
             Flip(i, 0);
             Flip(i, 1);
         },
         {1}},
        {"the last route of 64", 64, [](ImageBytes& i) { Flip(i, 815); }, {815}},
        // The store-all range of 64 routes ends at 816, which is no configuration byte.
        {"beyond the configuration", 64, [](ImageBytes& i) { Flip(i, 816); }, {}},
        {"beyond a capacity of 20",
         20,
         [](ImageBytes& i) {
             Flip(i, 288);  // the store-all range's last address for 20 routes
             Flip(i, 289);
             Flip(i, 815);
         },
         {288}},
        {"70 routes reach no further than the configuration",
         70,
         [](ImageBytes& i) {
             Flip(i, 815);
             Flip(i, 816);
             Flip(i, 888);
         },
         {815}},
        {"no capacity: the peripherals and address 48",
         -1,
         [](ImageBytes& i) {
             Flip(i, 47);
             Flip(i, 48);
             Flip(i, 49);
         },
         {47, 48}},
    };
    const ImageBytes held = Held();
    for (const ChangeCase& c : cases) {
        ImageBytes wanted = held;
        c.edit(wanted);
        // Each case runs twice, once without a known set and once with every address known, and
        // both calls must give the same list.
        EXPECT_EQ(ChangedAddresses(wanted, held, c.maxRoutes), c.written) << c.name;
        AddressSet known;
        known.set();
        EXPECT_EQ(ChangedAddresses(wanted, held, known, c.maxRoutes), c.written) << c.name << ", all known";
    }
}

// A byte the tool does not know may hold anything in the module, so it is written.
TEST(StoreChanges, UnknownBytesAreWritten)
{
    const ImageBytes held = Held();
    ImageBytes wanted = held;
    Flip(wanted, 100);
    AddressSet known;
    for (int a = 96; a <= 107; ++a) {
        known.set(static_cast<std::size_t>(a));
    }
    // The expected list holds every unknown address 1 to 95, the changed known address 100, then
    // the unknown 108 to 288; the unchanged known bytes 96 to 107 are left out.
    std::vector<int> expected(95);
    std::iota(expected.begin(), expected.end(), 1);  // 1..95
    expected.push_back(100);
    for (int a = 108; a <= 288; ++a) {
        expected.push_back(a);
    }
    EXPECT_EQ(ChangedAddresses(wanted, held, known, 20), expected);
    // With no byte known and nothing changed, every one of the 288 addresses of the 20-route range
    // is still written.
    EXPECT_TRUE(ChangedAddresses(held, held, AddressSet(), 20).size() == 288u) << "nothing known: the whole range";
}
