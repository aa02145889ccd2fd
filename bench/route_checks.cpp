// Route check figures: the check of the whole configuration on the worst it can be given, 64
// routes called by the same push-buttons, each differing from the others, every field at the
// extreme that a file or a module can carry. Prints the time of one check, over many rounds.
// Run by bench/route_checks.sh.
//
//   voskar-route-checks-bench [ROUNDS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "peripheral_block.h"
#include "route_checks.h"
#include "vsk_var1.h"

namespace {

constexpr int DefaultRounds = 2000;

voskar::RouteTable CollidingExtremes()
{
    voskar::RouteTable routes{};
    for (int n = 0; n < voskar::RouteCount; ++n) {
        voskar::TRouteDef& route = routes[static_cast<std::size_t>(n)];
        route.ButtonFrom = 15;
        route.ButtonTo = 15;
        route.DetectorMask = n == 0 ? 0 : 0xFFFF;  // one route whose signal drops on a detector it does not check
        route.RelayMask = 0xFFFF;
        route.Track = n % 8;  // with the flags below, every route differs from every other
        route.SwitchPos = {3, 3, 3, 3, 3, 3, 3, 3};
        route.Signal1 = 15;
        route.Signal2 = 15;
        route.NextSignal = n % 2 == 0 ? 29 : 40;  // own N15: the signal waits for itself; 40: beyond the list
        route.Signal1Code = 3;
        route.Signal2Code = 3;
        route.TrainEnabled = (n & 8) != 0;
        route.EntryDirection = (n & 16) != 0;
        route.AutoCancelRoute = (n & 32) != 0;
        route.AutoCancelSignal = true;
        route.SignalCancelSensor = 31;
        route.RouteCancelSensor = 31;
    }
    return routes;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRounds;
    const voskar::RouteTable routes = CollidingExtremes();
    voskar::PeripheralSettings peripherals;
    peripherals.Relay15Role = 3;  // a role the editor never writes
    peripherals.Relay16Role = voskar::BgSwitch;
    const int capacity = 20;

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(rounds));
    std::size_t findings = 0;
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<voskar::RouteFinding> found = voskar::CheckRoutes(routes, peripherals, capacity);
        const auto end = std::chrono::steady_clock::now();
        findings = found.size();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    const double cpuMicros = 1e6 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / rounds;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) {
        return micros[std::min(micros.size() - 1,
                               static_cast<std::size_t>(share * static_cast<double>(micros.size())))];
    };
    std::printf("route checks: 64 colliding routes at their extremes, %zu findings, %d rounds\n", findings, rounds);
    std::printf("  one check: median %.0f us, 99th percentile %.0f us, worst %.0f us (goal: under 10 ms)\n", at(0.5),
                at(0.99), micros.back());
    // On a busy machine the wall times stretch; the processor time is the check's own.
    std::printf("  processor time per check: %.0f us\n", cpuMicros);
    return 0;
}
