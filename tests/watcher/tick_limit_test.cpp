// QUORVEL_TICK_LIMIT_S: a positive whole number of seconds, or the default with a complaint.

#include <gtest/gtest.h>

#include "watcher/tick_watchdog.h"

namespace watcher {
namespace {

// Each case gives the variable's value, the seconds expected and whether a complaint is written.
// Unset means 300 with no complaint, and leading zeros are accepted ("007" gives 7). Empty, zero,
// signed, padded, fractional, non-numeric, above-86400 and overflowing values all fall back to 300
// with a complaint.
TEST(TickLimit, ValuesOfTheEnvironmentVariable) {
    const struct {
        const char* value;
        long long seconds;
        bool complaint;
    } cases[] = {
        {nullptr, 300, false},   {"1", 1, false},      {"2", 2, false},
        {"86400", 86400, false}, {"007", 7, false},    {"", 300, true},
        {"0", 300, true},        {"-1", 300, true},    {"+5", 300, true},
        {" 5", 300, true},       {"5 ", 300, true},    {"1.5", 300, true},
        {"abc", 300, true},      {"86401", 300, true}, {"99999999999999999999999", 300, true},
    };
    for (const auto& c : cases) {
        std::string complaint;
        const std::string name = c.value ? c.value : "(unset)";
        EXPECT_EQ(tickLimitFrom(c.value, complaint).count(), c.seconds) << name;
        EXPECT_EQ(!complaint.empty(), c.complaint) << name;
    }
    std::string complaint;
    // The complaint quotes the raw value, states the range of 1 to 86400 and the 300 s kept.
    tickLimitFrom("abc", complaint);
    EXPECT_EQ(complaint,
              "QUORVEL_TICK_LIMIT_S=\"abc\" is not a whole number of seconds from 1 to 86400; the "
              "tick limit stays at 300 s");
}

}  // namespace
}  // namespace watcher
