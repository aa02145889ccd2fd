// The track plan reader on any bytes. Nothing read may crash the reader or the walks; a plan that
// is read, written and read again gives the same text; the proposals of a complete plan end.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plan_checks.h"
#include "route_proposal.h"
#include "track_plan.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

void RoundTrip(const voskar::PlanReadOutcome& read, voskar::PlanReading reading)
{
    const std::string written = voskar::FormatPlanText(read.plan);
    const voskar::PlanReadOutcome again = voskar::ParsePlanText(written, reading);
    Require(again.ok, "a written plan reads again");
    Require(voskar::FormatPlanText(again.plan) == written, "a written plan reads back to the same text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const voskar::PlanReadOutcome unfinished = voskar::ParsePlanText(text, voskar::PlanReading::Unfinished);
    if (unfinished.ok) {
        RoundTrip(unfinished, voskar::PlanReading::Unfinished);
        // The walks use what is sound of an unfinished plan.
        voskar::TRouteDef route{};
        route.ButtonFrom = 1;
        route.ButtonTo = 2;
        route.SwitchPos.fill(1);
        (void)voskar::WalkRoute(unfinished.plan, route);
    }
    const voskar::PlanReadOutcome complete = voskar::ParsePlanText(text, voskar::PlanReading::Complete);
    Require(!complete.ok || unfinished.ok, "a plan read whole is also read unfinished");
    if (complete.ok) {
        Require(voskar::ListPlanProblems(complete.plan).empty(), "a plan read whole has no problems");
        RoundTrip(complete, voskar::PlanReading::Complete);
        const auto proposals = voskar::ProposeRoutes(complete.plan);
        voskar::RouteTable routes{};
        (void)voskar::PlaceProposals(routes, 64, proposals);
        (void)voskar::CheckRoutesAgainstPlan(routes, complete.plan);
    }
    return 0;
}
