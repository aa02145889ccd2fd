#pragma once

// A fresh engine wired to a scripted module and a listener that records what the main window
// would have been told.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scripted_module.h"
#include "transfer_engine.h"

namespace voskar::test {

struct NoticeRecord {
    NoticeKind kind;
    std::string text;
    int stateAtNotice;

    friend bool operator==(const NoticeRecord&, const NoticeRecord&) = default;
};

using Notices = std::vector<NoticeRecord>;

// The one notice a flow is expected to have given, with the state the engine was in by then.
inline Notices OneNotice(NoticeKind kind, std::string text, int state = TransferEngine::Idle)
{
    return {NoticeRecord{kind, std::move(text), state}};
}

class RecordingListener : public EngineListener {
public:
    const TransferEngine* engine = nullptr;
    std::function<void()> duringNotice;  // e.g. further ticks, as a UI with a modal box would run

    std::vector<std::string> versionTexts;
    std::vector<std::string> capacityTexts;
    std::vector<bool> shown;
    std::vector<int> progress;
    std::vector<NoticeRecord> notices;
    std::vector<NoticeId> noticeIds;
    int readCompleted = 0;
    std::vector<std::pair<Flow, bool>> flowsEnded;
    std::vector<int> statusStates;  // the engine's state at each status event
    std::function<void()> onStatus;

    void VersionTextChanged(const std::string& text) override { versionTexts.push_back(text); }
    void CapacityTextChanged(const std::string& text) override { capacityTexts.push_back(text); }
    void ProgressShown(bool s) override { shown.push_back(s); }
    void ProgressChanged(int position) override { progress.push_back(position); }
    void Notice(NoticeKind kind, NoticeId id, const std::string& text) override
    {
        notices.push_back({kind, text, engine->CommState()});
        noticeIds.push_back(id);
        if (duringNotice)
            duringNotice();
    }
    void ReadCompleted() override { ++readCompleted; }
    void FlowEnded(Flow flow, bool succeeded) override { flowsEnded.emplace_back(flow, succeeded); }
    void StatusReplyTaken() override
    {
        statusStates.push_back(engine->CommState());
        if (onStatus)
            onStatus();
    }
};

// A recognisable, non-repeating pattern for module memory and images.
template <std::size_t N>
std::array<std::uint8_t, N> Pattern(int seed)
{
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t a = 0; a < N; ++a) {
        bytes[a] = static_cast<std::uint8_t>((a * 7 + a / 256 * 13 + static_cast<std::size_t>(seed)) & 0xFF);
    }
    return bytes;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { listener.engine = &engine; }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Tick();
    }

    // Ticks until the engine is idle; returns how many it took.
    int RunToIdle(int limit = 20000)
    {
        int ticks = 0;
        while (engine.Busy() && ticks < limit) {
            engine.Tick();
            ++ticks;
        }
        EXPECT_FALSE(engine.Busy()) << "still in state " << engine.CommState() << " after " << limit << " ticks";
        return ticks;
    }

    ConfigData config;
    ScriptedModule module;
    LiveState live;
    RecordingListener listener;
    TransferEngine engine{config, module, live, listener, module.Clock()};
};

}  // namespace voskar::test
