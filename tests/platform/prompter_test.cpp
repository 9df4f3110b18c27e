// Questions from any thread, answered by a script; the test thread plays the GUI thread.
#include "platform/prompter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "common/gbk_text.h"
#include "platform/scripted_prompter.h"
#include "platform/sync.h"

namespace platform {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace prompter_cases {

using namespace std::chrono_literals;

constexpr auto kHang = 10s;

const Question kTakeBack{Gbk("是否悔棋？"), "Qorvel", Buttons::YesNo, Icon::Question};  // GBK text, kept as bytes
const Question kNotice{"engine lost", "", Buttons::Ok, Icon::Error};

// Remembers on which thread each box was shown.
class ThreadNotingPrompter : public Prompter {
public:
    using Prompter::Prompter;
    std::vector<std::thread::id> shownOn;

protected:
    Answer Show(const Question&) override {
        shownOn.push_back(std::this_thread::get_id());
        return Answer::Retry;
    }
};

TEST(Prompter, AnswersFromTheScriptInOrderAndKeepsEveryQuestion) {
    MessageBus bus;
    ScriptedPrompter prompter(bus);
    prompter.Expect(Answer::No);
    prompter.Expect(Answer::Ok);
    EXPECT_EQ(prompter.Ask(kTakeBack), Answer::No);
    EXPECT_EQ(prompter.Ask(kNotice), Answer::Ok);
    EXPECT_EQ(prompter.Ask(kNotice), Answer::None) << "no scripted answer left";
    prompter.SetFallback(Answer::Cancel);
    EXPECT_EQ(prompter.Ask(kTakeBack), Answer::Cancel);
    EXPECT_EQ(prompter.Asked(), (std::vector<Question>{kTakeBack, kNotice, kNotice, kTakeBack}));
}

TEST(Prompter, AQuestionFromAWorkerIsShownOnTheGuiThreadAndTheWorkerWaits) {
    MessageBus bus;
    Event queued(EventReset::Auto);
    bus.SetWakeUp([&] { queued.Set(); });
    ThreadNotingPrompter prompter(bus);

    auto answer = std::async(std::launch::async, [&] { return prompter.Ask(kTakeBack); });
    ASSERT_TRUE(queued.Wait(kHang));
    EXPECT_TRUE(prompter.shownOn.empty()) << "shown before the GUI thread dispatched";
    bus.DispatchPending();
    ASSERT_EQ(answer.wait_for(kHang), std::future_status::ready);
    EXPECT_EQ(answer.get(), Answer::Retry);
    EXPECT_EQ(prompter.shownOn, (std::vector<std::thread::id>{std::this_thread::get_id()}));
}

TEST(Prompter, AfterShutdownBeganAWorkerGetsNoAnswerAtOnce) {
    MessageBus bus;
    ScriptedPrompter prompter(bus);
    prompter.Expect(Answer::Yes);
    bus.BeginShutdown();
    auto answer = std::async(std::launch::async, [&] { return prompter.Ask(kTakeBack); });
    const bool atOnce = answer.wait_for(kHang) == std::future_status::ready;
    if (!atOnce) {
        bus.DispatchPending();  // let the hanging worker end
    }
    ASSERT_TRUE(atOnce);
    EXPECT_EQ(answer.get(), Answer::None);
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST(Prompter, AskUserGoesToTheInstalledPrompterUntilItIsGone) {
    MessageBus bus;
    EXPECT_EQ(AskUser(kNotice), Answer::None);
    {
        ScriptedPrompter prompter(bus);
        prompter.Expect(Answer::Yes);
        InstallPrompter(&prompter);
        EXPECT_EQ(AskUser(Gbk("是否悔棋？"), "Qorvel", Buttons::YesNo, Icon::Question), Answer::Yes);
        EXPECT_EQ(prompter.Asked(), (std::vector<Question>{kTakeBack}));
    }
    EXPECT_EQ(AskUser(kNotice), Answer::None) << "a destroyed prompter uninstalls itself";
}

}  // namespace prompter_cases
}  // namespace
}  // namespace platform
