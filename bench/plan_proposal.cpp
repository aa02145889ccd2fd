// Times a whole proposal from a track plan (every pair of push-buttons, their paths, the fields
// and the placement into a route table) and the check of the proposed routes against the plan.
//   voskar-plan-proposal-bench PLAN [ROUNDS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plan_checks.h"
#include "route_proposal.h"
#include "track_plan.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the values by copy, so sorting leaves the caller's order alone. The median is the element
// at index size/2, the upper middle for an even count: 200 rounds give index 100. main passes at
// least one value, so the index is always valid.
void Print(const char* what, std::vector<double> values, double goal)
{
    std::sort(values.begin(), values.end());
    std::printf("%-34s %7.3f ms median, %7.3f ms max over %zu rounds   goal %.0f ms\n", what, values[values.size() / 2],
                values.back(), values.size(), goal);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PLAN [ROUNDS]\n", argv[0]);
        return 2;
    }
    // A non-numeric or zero count from atoi becomes 1, so Print always has an element to index.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const voskar::PlanReadOutcome loaded = voskar::LoadPlanFile(argv[1]);
    if (!loaded.ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], loaded.RefusalText().c_str());
        return 1;
    }
    const voskar::TrackPlan& plan = loaded.plan;
    // Points and crossings are counted once, only for the summary line.
    int points = 0;
    int crossings = 0;
    for (const voskar::PlanNode& node : plan.nodes) {
        points += node.IsPoint() ? 1 : 0;
        crossings += node.IsCrossing() ? 1 : 0;
    }

    std::vector<double> propose;
    std::vector<double> check;
    std::size_t proposals = 0;
    std::size_t paths = 0;
    std::size_t findings = 0;
    for (int round = 0; round < rounds; ++round) {
        // The proposal's time covers both ProposeRoutes and placing its result into an empty table
        // of DefaultMaxRoutes. The check against the plan is timed on its own from proposedAt.
        const Clock::time_point start = Clock::now();
        const std::vector<voskar::RouteProposal> proposed = voskar::ProposeRoutes(plan);
        const voskar::ProposalPlacement placement =
            voskar::PlaceProposals(voskar::RouteTable{}, voskar::DefaultMaxRoutes, proposed);
        const Clock::time_point proposedAt = Clock::now();
        findings = voskar::CheckRoutesAgainstPlan(placement.Routes, plan).size();
        const Clock::time_point checkedAt = Clock::now();
        propose.push_back(Milliseconds(proposedAt - start));
        check.push_back(Milliseconds(checkedAt - proposedAt));
        // These counts are overwritten each round, so the printed figures are those of the last
        // round.
        proposals = proposed.size();
        paths = 0;
        for (const voskar::RouteProposal& p : proposed) {
            // Each proposal counts its own path plus every path in Others.
            paths += 1 + p.Others.size();
        }
    }
    std::printf("plan: %zu nodes, %d points, %d crossings, %zu push-buttons; %zu pairs joined by %zu paths\n",
                plan.nodes.size(), points, crossings, plan.buttons.size(), proposals, paths);
    Print("whole proposal (paths, placement)", propose, 10);
    Print("check of 64 routes against plan", check, 10);
    std::printf("(%zu findings in the check)\n", findings);
    return 0;
}
