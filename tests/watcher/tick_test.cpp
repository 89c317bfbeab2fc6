// The tick of TForm1 driven through a test double of the parameters object, with a fake window
// system and clock, in a real program folder.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "eventually.h"
#include "fake_clock.h"
#include "fake_feeder.h"
#include "fake_window_system.h"
#include "platform/local_time.h"
#include "platform/message_queue.h"
#include "platform/shell.h"
#include "temp_folder.h"
#include "watcher/form.h"
#include "watcher/step_log.h"

namespace watcher {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;
using testing_support::FakeClock;
using testing_support::FakeFeeder;
using testing_support::FakeWindowSystem;
using testing_support::FeederScript;
using testing_support::TempFolder;

// Written as Tesk.exe. It records its argument count and first argument in launched.tmp, then
// renames that file to launched, so the test never reads a half-written file.
const std::string kFakeTesk =
    "#!/bin/sh\n"
    "cd \"$(dirname \"$0\")\" && echo \"$# $1\" > launched.tmp && mv launched.tmp launched\n";

// The recording window system is installed before any form exists. The settings choose Model X and
// langue=ANG, under which the texts come out in English. TearDown empties the queue and uninstalls
// the window system so that neither reaches the next test.
class Tick : public ::testing::Test {
  protected:
    void SetUp() override {
        windows_ = FakeWindowSystem::install();
        folder_.write("tesk.ini", "ScanSource=Model X\r\nlangue=ANG\r\n");
        folder_.write("Tesk.exe", kFakeTesk);
        std::filesystem::permissions(folder_.path() / "Tesk.exe",
                                     std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        drainQueue();
        platform::posix::installWindowSystem(nullptr);
    }

    // Every feeder the form makes shares script_, so a test sets paper and failures and reads the
    // calls through it. The program folder is read from folderName_ at call time, so reassigning
    // folderName_ redirects later logs.
    std::unique_ptr<TForm1> makeForm(bool hasArgument = true) {
        FormOptions options;
        options.hasArgument = hasArgument;
        options.makeFeeder = [this] { return std::make_unique<FakeFeeder>(script_); };
        options.programFolder = [this] { return folderName_; };
        return std::make_unique<TForm1>(application_, std::move(options));
    }

    // The contents of every step log of a step, oldest name first.
    std::vector<std::string> logsOfStep(int step) const {
        std::vector<std::string> contents;
        for (const auto& name : folder_.filesStartingWith("tesk_" + std::to_string(step))) {
            contents.push_back(folder_.read(name));
        }
        return contents;
    }

    // Takes messages out of the queue until the first Quit or until the queue is empty. Messages
    // taken are consumed, so a second call finds only new messages.
    static bool quitPosted() {
        platform::Message message;
        while (platform::peekMessage(message)) {
            if (message.kind == platform::Message::Kind::Quit) {
                return true;
            }
        }
        return false;
    }
    // With no Quit pending this empties the queue.
    static void drainQueue() { quitPosted(); }

    // Polls 500 times at 10 ms, about five seconds, because the script runs in its own process.
    bool waitForLaunch() const {
        for (int i = 0; i < 500 && !folder_.exists("launched"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return folder_.exists("launched");
    }

    FakeClock clock_;
    TempFolder folder_;
    // Built from folder_, which must therefore be declared above it.
    std::string folderName_ = folder_.withSeparator();
    std::shared_ptr<FakeWindowSystem::State> windows_;
    std::shared_ptr<FeederScript> script_ = std::make_shared<FeederScript>();
    Application application_;
};

// One tick without paper makes the three feeder calls in this order and writes only the step-1
// log. The timer stays on at 5000 ms and no Quit is posted.
TEST_F(Tick, WithoutPaperWritesTheStepOneTextAfterTheThreeCalls) {
    auto form = makeForm();
    form->Timer1Timer();
    EXPECT_EQ(script_->calls,
              (std::vector<std::string>{"Select Model X", "Update", "FeederLoaded"}));
    EXPECT_EQ(logsOfStep(1), (std::vector<std::string>{"Checking scanner\r\n"}));
    EXPECT_TRUE(logsOfStep(0).empty());
    EXPECT_TRUE(logsOfStep(2).empty());
    EXPECT_TRUE(form->Timer1().Enabled());
    EXPECT_EQ(form->Timer1().Interval(), 5000u);
    EXPECT_FALSE(quitPosted());
}

TEST_F(Tick, WithPaperWritesBothStepsAndStartsTheScanningProgramWithGo) {
    script_->paper = true;
    // Dropping langue from the settings makes both step texts French.
    folder_.write("tesk.ini", "ScanSource=Model X\r\n");
    auto form = makeForm();
    form->Timer1Timer();
    EXPECT_EQ(logsOfStep(1), (std::vector<std::string>{"V\xE9rification du scanneur\r\n"}));
    EXPECT_EQ(logsOfStep(2),
              (std::vector<std::string>{"Papier d\xE9tect\xE9, d\xE9marrage num\xE9risation\r\n"}));
    ASSERT_TRUE(waitForLaunch());
    // One argument, GO.
    EXPECT_EQ(folder_.read("launched"), "1 GO\n");
}

TEST_F(Tick, AWindowTitledTeskStopsTheTickBeforeAnythingIsHidden) {
    // The title match ignores case but must cover the whole title.
    for (const char* title : {"Tesk", "tesk", "TESK"}) {
        windows_->topLevelWindows = {{42, title}};
        windows_->calls.clear();
        auto form = makeForm();
        form->Timer1Timer();
        EXPECT_TRUE(script_->calls.empty()) << title;
        EXPECT_TRUE(folder_.filesStartingWith("tesk_").empty()) << title;
        // Besides the window's creation, the only window call is the find, so nothing is hidden
        // and the feeder is never touched.
        EXPECT_EQ(windows_->calls, (std::vector<std::string>{
                                       "createMainWindow -> " + std::to_string(form->Handle() + 0),
                                       "find Tesk -> 42"}));
        EXPECT_TRUE(form->Timer1().Enabled());
        EXPECT_EQ(form->Timer1().Interval(), 5000u);
    }
}

TEST_F(Tick, OtherWindowsDoNotStopTheTick) {
    // A trailing digit or space makes a title that does not match.
    windows_->topLevelWindows = {{42, "Tesk2"}, {43, "Tesk "}};
    auto form = makeForm();
    form->Timer1Timer();
    EXPECT_EQ(script_->calls.size(), 3u);
}

TEST_F(Tick, HidesTheWindowThenTheTaskbarEntry) {
    auto form = makeForm();
    windows_->calls.clear();
    form->Timer1Timer();
    // The find comes first, then the window is hidden, then its taskbar entry.
    EXPECT_EQ(windows_->calls,
              (std::vector<std::string>{"find Tesk -> 0", "hide " + std::to_string(form->Handle()),
                                        "hideApplication"}));
}

// The file goes after the form is made. The tick then stops the timer and posts Quit without
// calling the feeder or writing a log.
TEST_F(Tick, AMissingSettingsFileEndsTheProcessWithoutWriting) {
    auto form = makeForm();
    std::filesystem::remove(folder_.path() / "tesk.ini");
    form->Timer1Timer();
    EXPECT_TRUE(script_->calls.empty());
    EXPECT_TRUE(folder_.filesStartingWith("tesk_").empty());
    EXPECT_FALSE(form->Timer1().Enabled());
    EXPECT_TRUE(quitPosted());
}

// A failure in Select is logged under step 0, and one in Update or FeederLoaded under step 1.
// Nothing reaches step 2, even with paper. Each case uses a fresh folder so that logs from earlier
// cases don't count.
TEST_F(Tick, FailuresAreLoggedUnderTheStepOfTheirMoment) {
    struct Case {
        const char* failIn;
        bool paper;
        int failureStep;
        std::vector<std::string> calls;
    } cases[] = {
        {"Select", false, 0, {"Select Model X"}},
        {"Update", false, 1, {"Select Model X", "Update"}},
        {"FeederLoaded", true, 1, {"Select Model X", "Update", "FeederLoaded"}},
    };
    for (const auto& c : cases) {
        TempFolder fresh;
        fresh.write("tesk.ini", "ScanSource=Model X\r\nlangue=ANG\r\n");
        folderName_ = fresh.withSeparator();
        *script_ = FeederScript{};
        script_->failIn = c.failIn;
        script_->paper = c.paper;
        script_->failure = "line one\r\nline two";
        auto form = makeForm();
        form->Timer1Timer();
        EXPECT_EQ(script_->calls, c.calls) << c.failIn;
        const auto names = fresh.filesStartingWith("tesk_" + std::to_string(c.failureStep));
        ASSERT_FALSE(names.empty()) << c.failIn;
        // The failure line is written last; a step-1 text of the same second was replaced.
        bool found = false;
        for (const auto& name : names) {
            const std::string content = fresh.read(name);
            found = found || content == "Quorvel: line one\r\nline two\r\n";
            // Any other file of that step can only hold the step-1 text written before the
            // failure.
            EXPECT_TRUE(content == "Quorvel: line one\r\nline two\r\n" ||
                        content == "Checking scanner\r\n")
                << c.failIn << ": " << content;
        }
        EXPECT_TRUE(found) << c.failIn;
        EXPECT_TRUE(fresh.filesStartingWith("tesk_2").empty());
        EXPECT_TRUE(form->Timer1().Enabled()) << c.failIn;
    }
}

// Permissions do not bind root, so the step-1 names of the coming minute are taken by folders:
// creating the step log fails as it does in a folder that cannot be written.
void blockStepOneLogs(const TempFolder& folder) {
    const platform::LocalTime now = platform::localTime();
    // Seconds since midnight. The loop makes 60 directories bearing the step-1 names of this
    // second and the next 59, wrapping with % 86400: from 23:59:30, s runs 86370 to 86429, so t
    // runs 86370 to 86399 and then 0 to 29. The date fields stay zero because the name uses only
    // the time.
    const int first = now.hour * 3600 + now.minute * 60 + now.second;
    for (int s = first; s < first + 60; ++s) {
        const int t = s % 86400;
        const platform::LocalTime at{0, 0, 0, t / 3600, t / 60 % 60, t % 60};
        std::filesystem::create_directory(stepLogPath(folder.withSeparator(), 1, at));
    }
}

void unblockStepOneLogs(const TempFolder& folder) {
    // Removes every entry that starts with tesk_1, whether a blocking directory or a real log.
    for (const auto& name : folder.filesStartingWith("tesk_1")) {
        std::filesystem::remove(folder.path() / name);
    }
}

// The expected start of the standard-error line, split after the hex escape for the same reason as
// the step-log test.
std::string cannotCreateLine(const std::string& folder) {
    return "quorvel: Impossible de cr\xE9"
           "er le fichier \"" +
           folder + "tesk_1";
}

// Each of the three ticks goes through the message queue and stops at its step-1 log after the
// three feeder calls. Only the first failure of the streak is reported, as one line, and no step-0
// log is written.
TEST_F(Tick, AnUnwritableFolderIsReportedOncePerStreakAndTheTicksGoOn) {
    blockStepOneLogs(folder_);
    auto form = makeForm();
    ::testing::internal::CaptureStderr();
    for (int tick = 0; tick < 3; ++tick) {
        platform::dispatchMessage(platform::waitMessage());
        EXPECT_TRUE(form->Timer1().Enabled()) << tick;
    }
    std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported.rfind(cannotCreateLine(folderName_), 0), 0u) << reported;
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    EXPECT_EQ(script_->calls.size(), 3u) << "each tick stopped at its step-1 log";
    EXPECT_TRUE(logsOfStep(0).empty());

    // The folder takes writes again: the next tick runs whole, and a new streak is reported.
    unblockStepOneLogs(folder_);
    script_->calls.clear();
    ::testing::internal::CaptureStderr();
    // The first tick that writes again prints a one-line recovery notice, which ends the streak,
    // so the next failure is reported again.
    platform::dispatchMessage(platform::waitMessage());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvel: step logs are written again in " + folderName_ + "\n");
    EXPECT_EQ(script_->calls,
              (std::vector<std::string>{"Select Model X", "Update", "FeederLoaded"}));
    EXPECT_EQ(logsOfStep(1), (std::vector<std::string>{"Checking scanner\r\n"}));
    // Removes the recovered tick's real log together with the directories, then blocks the coming
    // minute's names anew.
    unblockStepOneLogs(folder_);
    blockStepOneLogs(folder_);
    ::testing::internal::CaptureStderr();
    platform::dispatchMessage(platform::waitMessage());
    reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported.rfind(cannotCreateLine(folderName_), 0), 0u) << reported;

    // Deleting the settings file still ends the process.
    std::filesystem::remove(folder_.path() / "tesk.ini");
    // Even during a failing streak, a missing settings file stops the timer and posts Quit.
    platform::dispatchMessage(platform::waitMessage());
    EXPECT_FALSE(form->Timer1().Enabled());
    EXPECT_TRUE(quitPosted());
}

// When Tesk.exe is missing, the launch failure is step 2's last log: the quoted path followed by
// the system's error text. The timer stays on.
TEST_F(Tick, AScanningProgramThatCannotBeStartedIsStepTwosFailureLine) {
    script_->paper = true;
    std::filesystem::remove(folder_.path() / "Tesk.exe");
    auto form = makeForm();
    form->Timer1Timer();
    const auto logs = logsOfStep(2);
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back(), "Quorvel: Impossible de lancer \"" + folderName_ +
                               "Tesk.exe\". No such file or directory\r\n");
    EXPECT_TRUE(form->Timer1().Enabled());
}

// A scanning program that runs until the test lets it end.
const std::string kLingeringTesk =
    "#!/bin/sh\n"
    "cd \"$(dirname \"$0\")\" && echo \"$# $1\" >> launched\n"
    "i=0; while [ ! -e release ] && [ $i -lt 1000 ]; do sleep 0.02; i=$((i+1)); done\n"
    "rm release\n";

// With no window system the guard is whether the last program started still runs. While the script
// waits for release, a tick makes no feeder calls; once it ends, the next tick checks and launches
// again. The last write lets the second launch end, since each waits up to 1000 * 0.02 s = 20 s.
TEST_F(Tick, HeadlessTheTickWaitsWhileTheScanningProgramItStartedRuns) {
    platform::posix::installWindowSystem(nullptr);
    folder_.write("Tesk.exe", kLingeringTesk);
    script_->paper = true;
    auto form = makeForm();
    form->Timer1Timer();
    ASSERT_TRUE(eventually([&] { return folder_.exists("launched"); }, 10s));
    script_->calls.clear();
    form->Timer1Timer();
    EXPECT_TRUE(script_->calls.empty()) << "the scanning program still runs";
    EXPECT_TRUE(form->Timer1().Enabled());
    folder_.write("release", "");
    ASSERT_TRUE(eventually([&] { return !platform::lastStartedProgramRunning(); }, 10s));
    form->Timer1Timer();
    EXPECT_EQ(script_->calls.size(), 3u);
    ASSERT_TRUE(eventually([&] { return folder_.read("launched") == "1 GO\n1 GO\n"; }, 10s));
    folder_.write("release", "");
}

// With a window system, a running scanning program does not block the tick; only a window titled
// Tesk does. Each launch removes release when it ends, so the test waits for the file to vanish
// before releasing the second.
TEST_F(Tick, WithAWindowSystemTheWindowTitleStaysTheOnlyGuard) {
    folder_.write("Tesk.exe", kLingeringTesk);
    script_->paper = true;
    auto form = makeForm();
    form->Timer1Timer();
    ASSERT_TRUE(eventually([&] { return folder_.exists("launched"); }, 10s));
    ASSERT_TRUE(platform::lastStartedProgramRunning());
    script_->calls.clear();
    form->Timer1Timer();
    EXPECT_EQ(script_->calls.size(), 3u) << "no window titled Tesk, so the tick checks";
    folder_.write("release", "");
    ASSERT_TRUE(eventually([&] { return !folder_.exists("release"); }, 10s));
    folder_.write("release", "");  // the second one
}

// The first makeFeeder call throws bad_alloc inside the constructor. The form prints the French
// out-of-memory line and leaves creation before reading settings. The next tick makes the feeder
// again (made is 2) and runs the three calls.
TEST_F(Tick, AParametersObjectThatFailedAtStartIsMadeAtTheNextTick) {
    FormOptions options;
    options.hasArgument = true;
    int made = 0;
    options.makeFeeder = [&]() -> std::unique_ptr<ScannerFeeder> {
        if (made++ == 0) {
            throw std::bad_alloc();
        }
        return std::make_unique<FakeFeeder>(script_);
    };
    options.programFolder = [this] { return folderName_; };
    ::testing::internal::CaptureStderr();
    TForm1 form(application_, std::move(options));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quorvel: M\xE9moire insuffisante\n");
    EXPECT_EQ(form.settings().lines().size(), 0u) << "the failure left FormCreate early";
    form.Timer1Timer();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(script_->calls.size(), 3u);
}

TEST_F(Tick, RunWithoutArgumentMakesOneCheckAndEnds) {
    auto form = makeForm(false);
    // Without an argument, run performs one tick and then returns.
    application_.run();
    EXPECT_EQ(script_->calls.size(), 3u);
    EXPECT_EQ(logsOfStep(1).size(), 1u);
}

TEST_F(Tick, RunWithoutArgumentAndATeskWindowEndsWithoutWriting) {
    windows_->topLevelWindows = {{42, "Tesk"}};
    auto form = makeForm(false);
    application_.run();
    EXPECT_TRUE(script_->calls.empty());
    EXPECT_TRUE(folder_.filesStartingWith("tesk_").empty());
}

// The first tick comes at 2000 ms. Each Update adds 300 ms, and the next tick comes 5000 ms after
// the previous one ends: 2000 + 300 + 5000 = 7300, then 12600. After the third Update the settings
// file goes, so the tick at 12600 + 300 + 5000 = 17900 finds it gone and stops the timer without
// calling Update.
TEST_F(Tick, TicksComeAfterTwoSecondsThenEveryFiveUntilTheSettingsFileGoes) {
    std::vector<std::int64_t> updates;
    const std::int64_t start = clock_.nowMs();
    script_->onCall = [&](const std::string& name) {
        if (name != "Update") {
            return;
        }
        updates.push_back(clock_.nowMs() - start);
        clock_.advance(300);  // a refresh takes time, which delays the next tick
        if (updates.size() == 3) {
            std::filesystem::remove(folder_.path() / "tesk.ini");
        }
    };
    auto form = makeForm();
    application_.run();
    EXPECT_EQ(updates, (std::vector<std::int64_t>{2000, 7300, 12600}));
    EXPECT_EQ(clock_.nowMs() - start, 17900);
    EXPECT_FALSE(form->Timer1().Enabled());
}

TEST_F(Tick, WhileATeskWindowExistsTicksComeEveryFiveSecondsAndNothingHappens) {
    windows_->topLevelWindows = {{42, "Tesk"}};
    int finds = 0;
    auto form = makeForm();
    // Three guarded ticks, then the window closes and the fourth tick checks the feeder.
    script_->onCall = [&](const std::string&) {
        std::filesystem::remove(folder_.path() / "tesk.ini");
    };
    const std::int64_t start = clock_.nowMs();
    // Each dispatched message is counted as a tick. After the third, the window list is cleared,
    // so the next tick passes the guard and calls the feeder.
    while (script_->calls.empty()) {
        const platform::Message message = platform::waitMessage();
        platform::dispatchMessage(message);
        if (++finds == 3) {
            windows_->topLevelWindows.clear();
        }
    }
    // 2000 ms to the first guarded tick plus three 5000 ms intervals, 17000 ms in all.
    EXPECT_EQ(clock_.nowMs() - start, 2000 + 3 * 5000);
}

}  // namespace
}  // namespace watcher
