/*
 * Checks the acquire-frame helpers against a simulated source opened from a text script.
 * GetAcquireFrame reads the image layout into four doubles, and SetAcquireFrame sends a frame
 * without reading one first. Each test compares the values and the source's call log with what the
 * helper should leave.
 */
#include "twain/acquire_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "open_source_fixture.h"

namespace capability_tests {
namespace {

using namespace twain;

using Calls = std::vector<std::string>;
using AcquireFrameTest = OpenSource;

TEST_F(AcquireFrameTest, GetReadsTheFrameOfTheImageLayout) {
    open("imagelayout = 0.25 -1 8.5 11.75\n");
    double left = 0, top = 0, right = 0, bottom = 0;
    // One GETFRAME call and no other traffic; the script's negative top of -1 comes back
    // unchanged.
    GetAcquireFrame(session_, left, top, right, bottom);
    EXPECT_EQ(left, 0.25);
    EXPECT_EQ(top, -1.0);
    EXPECT_EQ(right, 8.5);
    EXPECT_EQ(bottom, 11.75);
    EXPECT_EQ(sourceCalls(), Calls{"GETFRAME"});
}

TEST_F(AcquireFrameTest, GetLeavesTheValuesWhenTheSourceFails) {
    // Both codes count as failures, so the four values keep what they held before the call.
    for (const char* code : {"TWRC_FAILURE", "TWRC_CHECKSTATUS"}) {
        SCOPED_TRACE(code);
        open(std::string("get DAT_IMAGELAYOUT = rc ") + code + "\n");
        double left = 1, top = 2, right = 3, bottom = 4;
        GetAcquireFrame(session_, left, top, right, bottom);
        EXPECT_EQ(left, 1.0);
        EXPECT_EQ(top, 2.0);
        EXPECT_EQ(right, 3.0);
        EXPECT_EQ(bottom, 4.0);
        // Closed on each pass so that the next code gets a fresh source and an empty call log.
        close();
    }
}

TEST_F(AcquireFrameTest, SetSendsTheFrameWithoutAskingFirst) {
    open("");
    SetAcquireFrame(session_, 0.5, -0.5, 2.2, 300.0);
    // Left, top, right and bottom as TW_FIX32; document, page and frame numbers 0.
    EXPECT_EQ(sourceCalls(), Calls{"SETFRAME 00 00 00 80 FF FF 00 80 02 00 33 33 2C 01 00 00 "
                                   "00 00 00 00 00 00 00 00 00 00 00 00"});
}

TEST_F(AcquireFrameTest, SetIgnoresARefusal) {
    open("set DAT_IMAGELAYOUT = rc TWRC_FAILURE\n");
    SetAcquireFrame(session_, 1, 2, 3, 4);
    // A refusal brings no retry or follow-up call, so the log holds only the one SETFRAME.
    EXPECT_EQ(sourceCalls().size(), 1u);
}

TEST_F(AcquireFrameTest, FrameWrittenReadsBackInFix32Precision) {
    open("");
    // 0.1 × 65536 = 6553.6 rounds to 6554, and 0.2 × 65536 = 13107.2 rounds to 13107; 2.2 reads
    // back as 2 + 13107/65536, while 11.0 is exact.
    SetAcquireFrame(session_, 0.1, 0.2, 2.2, 11.0);
    double left = 0, top = 0, right = 0, bottom = 0;
    GetAcquireFrame(session_, left, top, right, bottom);
    EXPECT_EQ(left, 6554.0 / 65536.0);
    EXPECT_EQ(top, 13107.0 / 65536.0);
    EXPECT_EQ(right, 2.19999694824218750);
    EXPECT_EQ(bottom, 11.0);
}

}  // namespace
}  // namespace capability_tests
