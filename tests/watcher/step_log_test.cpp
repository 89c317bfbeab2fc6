/*
 * Checks the step-log helpers and their fixed bytes. The log path is built from the folder, the
 * step number and the local time, and the two step texts come in English and French. A failure
 * message is split into lines that start with "Quorvel: ". Writing a log replaces the file and
 * ends every line with CR LF; when the file cannot be created, writing raises platform::Failure
 * with a French message.
 */
#include "watcher/step_log.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "temp_folder.h"

namespace watcher {
namespace {

using testing_support::TempFolder;

TEST(StepLogName, StepThenSixDigitTime) {
    // The name is the folder as given, then "tesk_", then the step, then the time as HHMMSS:
    // 9:05:07 becomes 090507. The date does not appear in the name.
    EXPECT_EQ(stepLogPath("C:\\Scan\\", 1, {2026, 1, 2, 9, 5, 7}), "C:\\Scan\\tesk_1090507.log");
    EXPECT_EQ(stepLogPath("/s/", 2, {2026, 1, 2, 17, 45, 0}), "/s/tesk_2174500.log");
    EXPECT_EQ(stepLogPath("/s/", 0, {2026, 1, 2, 0, 0, 0}), "/s/tesk_0000000.log");
}

TEST(StepLogTexts, ExactBytesInBothLanguages) {
    EXPECT_EQ(stepOneText(Language::English), "Checking scanner");
    EXPECT_EQ(stepTwoText(Language::English), "Paper detect, start scanning");
    EXPECT_EQ(stepOneText(Language::French), "V\xE9rification du scanneur");
    EXPECT_EQ(stepTwoText(Language::French), "Papier d\xE9tect\xE9, d\xE9marrage num\xE9risation");
}

TEST(StepLogTexts, FailureMessageGivesOneLinePerLineBreakPlusOne) {
    // CR LF counts as one break, while a lone LF or a lone CR each counts as one. An empty message
    // still gives one line holding only the prefix.
    EXPECT_EQ(failureLines("boom"), (TextLines{"Quorvel: boom"}));
    EXPECT_EQ(failureLines("one\r\ntwo"), (TextLines{"Quorvel: one", "two"}));
    EXPECT_EQ(failureLines("one\ntwo\rthree"), (TextLines{"Quorvel: one", "two", "three"}));
    EXPECT_EQ(failureLines(""), (TextLines{"Quorvel: "}));
}

TEST(StepLogWrite, EveryLineEndsWithCrLfAndTheFileIsReplaced) {
    TempFolder folder;
    writeStepLog(folder.withSeparator(), 1, {"a much longer first text"});
    // The second text is shorter than the first, so a leftover tail would show if the file were
    // overwritten in place instead of truncated.
    writeStepLog(folder.withSeparator(), 1, {"Quorvel: one", "two"});
    const auto files = folder.filesStartingWith("tesk_1");
    ASSERT_FALSE(files.empty());
    // Both writes may straddle a second; the last file holds the last text, truncated.
    EXPECT_EQ(folder.read(files.back()), "Quorvel: one\r\ntwo\r\n");
}

TEST(StepLogWrite, UncreatableFileRaisesTheFrenchMessage) {
    TempFolder folder;
    const std::string missing = folder.withSeparator() + "missing/";
    try {
        writeStepLog(missing, 1, {"x"});
        // Reached only when writeStepLog returns without throwing.
        FAIL() << "no failure raised";
    } catch (const platform::Failure& failure) {
        // The literal is split after the hex escape; otherwise the following "e" would be read as
        // another hex digit of that escape.
        const std::string expected =
            "Impossible de cr\xE9"
            "er le fichier \"" +
            missing + "tesk_1";
        // Only the prefix up to "tesk_1" is compared; the time digits and anything after them are
        // not checked.
        EXPECT_EQ(std::string(failure.what()).substr(0, expected.size()), expected);
    }
}

}  // namespace
}  // namespace watcher
