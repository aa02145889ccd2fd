#pragma once

// Small throats for the plan tests, each drawn beside its text.

#include <gtest/gtest.h>

#include <string>

#include "track_plan.h"

namespace voskar::plan_fixtures {

//  L --- A(N1,TL1) --D1-- P1 --D1-- K1(N2,TL2) ==kolej 1, D2== E1|
//                          \--D1-- K2(TL3) ==kolej 2, D3== E2|
// N4 at A faces the line.
inline const std::string SimpleThroat = R"(VOSKAR-PLAN 1
node A 10 0
node E1 60 0 end=stop
node E2 60 10 end=stop
node K1 40 0
node K2 40 10
node L 0 0 end=line
node P 20 0 point=1 toe=A straight=K1 diverging=K2
track A P det=D1
track K1 E1 det=D2 kolej=1
track K2 E2 det=D3 kolej=2
track L A
track P K1 det=D1
track P K2 det=D1
signal N1 at=A toward=P
signal N2 at=K1 toward=P
signal N4 at=A toward=L
button TL1 at=A
button TL2 at=K1
button TL3 at=K2
)";

//  A1 - S1(N1,TL1) - P1 ------ X1(TL3) - B1
//                      \  (diverging)
//  A2 - S2(N2,TL2) ---- P2 --- X2(TL4) - B2
inline const std::string Crossover = R"(VOSKAR-PLAN 1
node A1 0 0 end=line
node S1 10 0
node P1 20 0 point=1 toe=S1 straight=X1 diverging=P2
node X1 40 0
node B1 50 0 end=partner
node A2 0 10 end=line
node S2 10 10
node P2 30 10 point=2 toe=X2 straight=S2 diverging=P1
node X2 40 10
node B2 50 10 end=partner
track A1 S1
track S1 P1
track P1 X1
track X1 B1
track A2 S2
track S2 P2
track P2 X2
track X2 B2
track P1 P2
signal N1 at=S1 toward=P1
signal N2 at=S2 toward=P2
button TL1 at=S1
button TL2 at=S2
button TL3 at=X1
button TL4 at=X2
)";

//  L - A(N1,TL1) - P1 - P2 - P3 - T4(TL5)
//                   \    \    \  (diverging)
//                  T1(TL2) T2(TL3) T3(TL4)     (no signals toward the line)
inline const std::string Ladder = R"(VOSKAR-PLAN 1
node L 0 0 end=line
node A 10 0
node P1 20 0 point=1 toe=A straight=P2 diverging=T1
node P2 30 0 point=2 toe=P1 straight=P3 diverging=T2
node P3 40 0 point=3 toe=P2 straight=T4 diverging=T3
node T1 30 10
node T2 40 10
node T3 50 10
node T4 50 0
track L A
track A P1 det=D1
track P1 P2 det=D1
track P2 P3 det=D1
track P1 T1 det=D2 kolej=1
track P2 T2 det=D3 kolej=2
track P3 T3 det=D4 kolej=3
track P3 T4 det=D5 kolej=4
signal N1 at=A toward=P1
button TL1 at=A
button TL2 at=T1
button TL3 at=T2
button TL4 at=T3
button TL5 at=T4
)";

//            N(TL3)
//              |
//  W - a(TL1) -X- b(TL2) - E     X: a diamond crossing, a-b and c-d
//              |
//            S(TL4)
inline const std::string Diamond = R"(VOSKAR-PLAN 1
node W 0 10 end=line
node E 40 10 end=line
node N 20 0 end=line
node S 20 20 end=line
node a 10 10
node b 30 10
node c 20 5
node d 20 15
node X 20 10 cross=a-b,c-d
track W a
track a X det=D1
track X b det=D1
track b E
track N c
track c X det=D2
track X d det=D2
track d S
button TL1 at=a
button TL2 at=b
button TL3 at=c
button TL4 at=d
)";

//  L - A(N1,TL1) - B(N2 facing back, TL2) - Z|
inline const std::string BufferStop = R"(VOSKAR-PLAN 1
node L 0 0 end=line
node A 10 0
node B 20 0
node Z 30 0 end=stop
track L A
track A B det=D1
track B Z
signal N1 at=A toward=B
signal N2 at=B toward=A
button TL1 at=A
button TL2 at=B
)";

//  L - A(N1,TL1) --D1-- K(rN5 facing back, TL2) ==kolej 1, rD1== M(rN2) --rD2-- R(partner)
inline const std::string PartnerEnd = R"(VOSKAR-PLAN 1
node L 0 0 end=line
node A 10 0
node K 30 0
node M 50 0
node R 60 0 end=partner
track L A
track A K det=D1
track K M det=rD1 kolej=1
track M R det=rD2
signal N1 at=A toward=K
signal rN2 at=M toward=R
signal rN5 at=K toward=A
button TL1 at=A
button TL2 at=K
)";

//  A(TL1) - P1 - U1 ---- U2 - P2 - B(TL2)        P1 straight to U1, P2 diverging to U2:
//            \---------- D --/                   P1 diverging to D, P2 straight to D
inline const std::string TwoPaths = R"(VOSKAR-PLAN 1
node A 0 0
node P1 10 0 point=1 toe=A straight=U1 diverging=D
node U1 20 0
node U2 30 0
node D 25 10
node P2 40 0 point=2 toe=B straight=D diverging=U2
node B 50 0
track A P1
track P1 U1
track U1 U2
track U2 P2
track P1 D det=D3
track D P2
track P2 B
button TL1 at=A
button TL2 at=B
)";

//  S(TL1) \                    / L1 \   (a loop)
//          X2 ----- P1 ------<        M(TL3)     from S to T only round the loop and back
//  T(TL2) /                    \ L2 /            through P1: refused as a path
inline const std::string Loop = R"(VOSKAR-PLAN 1
node S 0 0
node T 0 10
node X2 10 5 point=2 toe=P1 straight=S diverging=T
node P1 20 5 point=1 toe=X2 straight=L1 diverging=L2
node L1 30 0
node L2 30 10
node M 40 5
track S X2
track T X2
track X2 P1
track P1 L1
track P1 L2
track L1 M
track L2 M
button TL1 at=S
button TL2 at=T
button TL3 at=M
)";

inline TrackPlan Parse(const std::string& text)
{
    const PlanReadOutcome outcome = ParsePlanText(text);
    EXPECT_TRUE(outcome.ok) << outcome.RefusalText();
    return outcome.plan;
}

}  // namespace voskar::plan_fixtures
