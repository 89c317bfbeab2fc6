// The trace: the exact line format, reading it back, the readable description, what a bracket
// leaves in it through the real library, and two processes appending to one file.

#include <fcntl.h>  // for child_process.h, which uses the O_ flags without including it
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/loaded_manager.h"
#include "tests/tools/simscanner_test_bytes.h"
#include "tools/simscanner/sim_harness.h"
#include "tools/simscanner/trace_line.h"

#ifndef QUORVEL_TRACE_WRITER
#error "QUORVEL_TRACE_WRITER names the helper program"
#endif

namespace simscanner {
namespace {

using namespace twain;
using testing_bytes::hex;
using testing_manager::identityNamed;
using testing_manager::LoadedManager;

// A capability call with every optional field set, so its line carries dest, cap, con and bytes.
// The bytes are the one-value container the virtual source answers for CAP_FEEDERLOADED configured
// as onevalue bool 1: item type 0x0006, then the value 1 in four little-endian bytes.
TraceEntry capabilityGet() {
    TraceEntry entry;
    entry.dg = DG_CONTROL;
    entry.dat = DAT_CAPABILITY;
    entry.msg = MSG_GET;
    entry.destination = "Model X100";
    entry.cap = CAP_FEEDERLOADED;
    entry.conType = TWON_ONEVALUE;
    entry.bytes = hex("0600 01000000");
    entry.returnCode = TWRC_SUCCESS;
    return entry;
}

// A call to the manager itself: destination, cap, container kind and bytes keep their defaults,
// and only the product name is set, which may be empty.
TraceEntry managerCall(std::uint16_t dat, std::uint16_t msg, std::string productName,
                       std::uint16_t returnCode) {
    TraceEntry entry;
    entry.dg = DG_CONTROL;
    entry.dat = dat;
    entry.msg = msg;
    entry.productName = std::move(productName);
    entry.returnCode = returnCode;
    return entry;
}

// An image call that fails. It carries 28 bytes of 0x11, as many as the image layout record holds
// in the bracket test below (four fix32 frame edges and three 32-bit numbers). Its TWRC_FAILURE is
// written as rc=0x0001.
TraceEntry imageLayoutSet() {
    TraceEntry entry;
    entry.dg = DG_IMAGE;
    entry.dat = DAT_IMAGELAYOUT;
    entry.msg = MSG_SET;
    entry.destination = "Model X100";
    entry.bytes = std::vector<std::uint8_t>(28, 0x11);
    entry.returnCode = TWRC_FAILURE;
    return entry;
}

// A line is the word call followed by tab-separated key=value pairs. dg has eight hex digits and
// the other numbers have four. dest= is written even when empty, while an empty product name
// leaves name= out, as the DAT_PARENT line shows. A manager call without bytes writes no cap=,
// con= or bytes=.
TEST(SimTraceLineTest, WritesTheFieldsEachCallHas) {
    EXPECT_EQ(formatCallLine(capabilityGet()),
              "call\tdg=0x00000001\tdat=0x0001\tmsg=0x0001\tdest=Model X100\tcap=0x1003"
              "\tcon=0x0005\tbytes=060001000000\trc=0x0000");
    EXPECT_EQ(formatCallLine(managerCall(DAT_IDENTITY, MSG_OPENDS, "Model X100", 1)),
              "call\tdg=0x00000001\tdat=0x0003\tmsg=0x0401\tdest=\tname=Model X100\trc=0x0001");
    EXPECT_EQ(formatCallLine(managerCall(DAT_PARENT, MSG_OPENDSM, "", 0)),
              "call\tdg=0x00000001\tdat=0x0004\tmsg=0x0301\tdest=\trc=0x0000");
    // Each of the 28 bytes of 0x11 becomes the two digits 11, which gives 56 characters.
    EXPECT_EQ(formatCallLine(imageLayoutSet()),
              "call\tdg=0x00000002\tdat=0x0102\tmsg=0x0006\tdest=Model X100\tbytes=" +
                  std::string(56, '1') + "\trc=0x0001");
    // The sentinel return code is written as the word thrown, not as a number.
    TraceEntry thrown = managerCall(DAT_PARENT, MSG_CLOSEDSM, "", kReturnCodeThrown);
    EXPECT_EQ(formatCallLine(thrown),
              "call\tdg=0x00000001\tdat=0x0004\tmsg=0x0302\tdest=\trc=thrown");
    EXPECT_EQ(formatErrorLine("line 3: unknown capability CAP_X: cap CAP_X = onevalue bool 1"),
              "error\tline 3: unknown capability CAP_X: cap CAP_X = onevalue bool 1");
}

// Every entry must come back equal after formatting and parsing. The list includes a refused
// MSG_SET, a container with no bytes, a name-less TWRC_ENDOFLIST, a thrown call and the 28-byte
// image call.
TEST(SimTraceLineTest, ReadsBackWhatItWrote) {
    TraceEntry refused = capabilityGet();
    refused.msg = MSG_SET;
    refused.returnCode = TWRC_CHECKSTATUS;
    TraceEntry emptyContainer = capabilityGet();
    emptyContainer.bytes.clear();
    const TraceEntry entries[] = {capabilityGet(),
                                  refused,
                                  emptyContainer,
                                  managerCall(DAT_IDENTITY, MSG_GETNEXT, "Model Y200", 0),
                                  managerCall(DAT_IDENTITY, MSG_GETNEXT, "", TWRC_ENDOFLIST),
                                  managerCall(DAT_PARENT, MSG_OPENDSM, "", kReturnCodeThrown),
                                  imageLayoutSet()};
    for (const TraceEntry& entry : entries) {
        const auto line = formatCallLine(entry);
        EXPECT_EQ(parseCallLine(line), entry) << line;
    }
}

// Tabs, carriage returns and newlines in names become '?' when written, so a name can neither add
// a field nor end the line. Reading gives back the replaced text, so this entry does not
// round-trip.
TEST(SimTraceLineTest, ControlCharactersInNamesCannotBreakALine) {
    TraceEntry entry = managerCall(DAT_IDENTITY, MSG_OPENDS, "Tab\there\nnewline", 1);
    entry.destination = "dest\r";
    const std::string line = formatCallLine(entry);
    EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos);
    const auto parsed = parseCallLine(line);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->productName, "Tab?here?newline");
    EXPECT_EQ(parsed->destination, "dest?");
    EXPECT_EQ(formatErrorLine("a\tb"), "error\ta?b");
}

// Each line fails for one reason: it is empty, an error line, a space instead of the tab, a
// non-hex digit, a five-digit dat that overflows 16 bits, an odd count of byte digits, an rc that
// is neither hex nor thrown, or a field with no '='.
TEST(SimTraceLineTest, LinesThatAreNotCallsAreNotReadAsCalls) {
    const char* lines[] = {
        "",
        "error\tline 1: unknown section",
        "call dg=0x00000001",
        "call\tdg=0x1G",
        "call\tdg=0x00000001\tdat=0x10000",
        "call\tdg=0x00000001\tbytes=0A1",
        "call\tdg=0x00000001\trc=maybe",
        "call\tdg",
    };
    for (const char* line : lines) {
        EXPECT_FALSE(parseCallLine(line).has_value()) << line;
    }
    EXPECT_FALSE(parseErrorLine("call\tdg=0x00000001").has_value());
}

// A key the reader does not know, elapsed here, is skipped instead of rejecting the line, and the
// fields around it still parse to the plain DAT_PARENT call.
TEST(SimTraceLineTest, FieldsOfALaterFormatAreIgnored) {
    const auto parsed = parseCallLine(
        "call\tdg=0x00000001\tdat=0x0004\tmsg=0x0301\tdest=\t"
        "elapsed=12\trc=0x0000");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, managerCall(DAT_PARENT, MSG_OPENDSM, "", 0));
}

// readTrace keeps only the call lines, in file order, and passes over the error line and the
// noise. readTraceErrors gives each message without its error prefix. A missing file reads as an
// empty trace, not a failure.
TEST(SimTraceFileTest, ReadTraceKeepsCallsAndErrorsApart) {
    testing_support::TempFolder folder;
    folder.write("trace.txt", formatErrorLine("line 2: bad") + "\n" +
                                  formatCallLine(capabilityGet()) + "\nnoise\n" +
                                  formatCallLine(imageLayoutSet()) + "\n");
    const std::string path = (folder.path() / "trace.txt").string();
    EXPECT_EQ(readTrace(path), (std::vector<TraceEntry>{capabilityGet(), imageLayoutSet()}));
    EXPECT_EQ(readTraceErrors(path), std::vector<std::string>{"line 2: bad"});
    EXPECT_TRUE(readTrace((folder.path() / "none.txt").string()).empty());
}

// describe names the known constants and the return code, shows bytes as spaced hex pairs in
// brackets, and writes an empty destination as 'to the manager'. Unknown numbers fall back to hex
// at the line format's widths: dg 0x10 becomes 0x00000010 and rc 9 becomes 0x0009. The identity
// call shows name "" even when the name is empty, while the unknown call shows no name.
TEST(SimTraceFileTest, DescribeReadsLikeTheCall) {
    EXPECT_EQ(describe(capabilityGet()),
              "DG_CONTROL/DAT_CAPABILITY/MSG_GET to \"Model X100\" cap CAP_FEEDERLOADED "
              "TWON_ONEVALUE [06 00 01 00 00 00] -> TWRC_SUCCESS");
    EXPECT_EQ(describe(managerCall(DAT_IDENTITY, MSG_GETNEXT, "", TWRC_ENDOFLIST)),
              "DG_CONTROL/DAT_IDENTITY/MSG_GETNEXT to the manager name \"\" -> TWRC_ENDOFLIST");
    TraceEntry unknown = managerCall(0x0099, 0x0777, "", kReturnCodeThrown);
    unknown.dg = 0x10;
    EXPECT_EQ(describe(unknown), "0x00000010/0x0099/0x0777 to the manager -> thrown");
    TraceEntry unnamedCap = capabilityGet();
    unnamedCap.cap = 0x8001;
    unnamedCap.bytes.clear();
    unnamedCap.returnCode = 9;
    EXPECT_EQ(describe(unnamedCap),
              "DG_CONTROL/DAT_CAPABILITY/MSG_GET to \"Model X100\" cap 0x8001 TWON_ONEVALUE "
              "[] -> 0x0009");
}

// What a client's bracket leaves in the trace, call by call.
TEST(SimManagerTraceTest, EveryCallOfABracketIsTracedWithItsData) {
    // One source offers ICAP_UNITS as 0, 1 or 2, with a frame of 0 0 8.5 11. The calls below go
    // through the loaded manager, and afterwards the scanner's trace file holds one line per call.
    SimulatedScanner scanner(sourceSection("Model X100",
                                           "cap ICAP_UNITS = enumeration uint16 : 0 1 2\n"
                                           "imagelayout = 0 0 8.5 11\n"));
    LoadedManager manager;
    TW_IDENTITY walked{};
    TW_IDENTITY source = identityNamed("Model X100");
    // Never opened, so a call addressed to it fails but is still traced with this product name as
    // its destination.
    TW_IDENTITY closedSource = identityNamed("Model Q", 9);
    TW_IMAGELAYOUT layout{};
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    ASSERT_EQ(manager.manager(DAT_IDENTITY, MSG_GETFIRST, &walked), TWRC_SUCCESS);
    ASSERT_EQ(manager.manager(DAT_IDENTITY, MSG_GETNEXT, &walked), TWRC_ENDOFLIST);
    ASSERT_EQ(manager.openSource(source), TWRC_SUCCESS);
    ASSERT_EQ(manager.get(source, ICAP_UNITS, 0).returnCode, TWRC_SUCCESS);
    // 5 is not among the offered items 0 1 2, so the source refuses it; 2 is offered and accepted.
    ASSERT_EQ(manager.set(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 05000000")), TWRC_FAILURE);
    ASSERT_EQ(manager.set(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 02000000")), TWRC_SUCCESS);
    // ICAP_PIXELTYPE is not configured, so the failed get leaves no container. Its trace line has
    // container kind 0 and no bytes, like the call to Model Q.
    ASSERT_EQ(manager.get(source, ICAP_PIXELTYPE, 0).returnCode, TWRC_FAILURE);
    ASSERT_EQ(manager.source(source, DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
    ASSERT_EQ(manager.get(closedSource, ICAP_UNITS, 0).returnCode, TWRC_FAILURE);
    ASSERT_EQ(manager.closeSource(source), TWRC_SUCCESS);
    ASSERT_EQ(manager.closeManager(), TWRC_SUCCESS);

    auto capability = [](std::uint16_t msg, std::string destination, std::uint16_t cap,
                         std::uint16_t conType, const char* bytes, std::uint16_t returnCode) {
        TraceEntry entry;
        entry.dg = DG_CONTROL;
        entry.dat = DAT_CAPABILITY;
        entry.msg = msg;
        entry.destination = std::move(destination);
        entry.cap = cap;
        entry.conType = conType;
        entry.bytes = hex(bytes);
        entry.returnCode = returnCode;
        return entry;
    };
    TraceEntry layoutGet;
    layoutGet.dg = DG_IMAGE;
    layoutGet.dat = DAT_IMAGELAYOUT;
    layoutGet.msg = MSG_GET;
    layoutGet.destination = "Model X100";
    // The frame 0 0 8.5 11 as four fix32 edges, where 8.5 is whole 8 with fraction 0x8000,
    // followed by three numbers that are each 1.
    layoutGet.bytes = hex("0000 0000 0000 0000 0800 0080 0B00 0000 01000000 01000000 01000000");
    // One entry per call in call order, the bracket included. Identity calls record the name the
    // caller's record holds after the call, so MSG_GETNEXT repeats the name MSG_GETFIRST left in
    // walked. The enumeration get records 3 items, current and default index 0, then the items 0 1
    // 2.
    const std::vector<TraceEntry> expected = {
        managerCall(DAT_PARENT, MSG_OPENDSM, "", TWRC_SUCCESS),
        managerCall(DAT_IDENTITY, MSG_GETFIRST, "Model X100", TWRC_SUCCESS),
        managerCall(DAT_IDENTITY, MSG_GETNEXT, "Model X100", TWRC_ENDOFLIST),  // untouched
        managerCall(DAT_IDENTITY, MSG_OPENDS, "Model X100", TWRC_SUCCESS),
        capability(MSG_GET, "Model X100", ICAP_UNITS, TWON_ENUMERATION,
                   "0400 03000000 00000000 00000000 0000 0100 0200", TWRC_SUCCESS),
        capability(MSG_SET, "Model X100", ICAP_UNITS, TWON_ONEVALUE, "0400 05000000", TWRC_FAILURE),
        capability(MSG_SET, "Model X100", ICAP_UNITS, TWON_ONEVALUE, "0400 02000000", TWRC_SUCCESS),
        capability(MSG_GET, "Model X100", ICAP_PIXELTYPE, 0, "", TWRC_FAILURE),
        layoutGet,
        capability(MSG_GET, "Model Q", ICAP_UNITS, 0, "", TWRC_FAILURE),
        managerCall(DAT_IDENTITY, MSG_CLOSEDS, "Model X100", TWRC_SUCCESS),
        managerCall(DAT_PARENT, MSG_CLOSEDSM, "", TWRC_SUCCESS),
    };
    const auto trace = scanner.trace();
    ASSERT_EQ(trace.size(), expected.size());
    // On a mismatch both sides are printed through describe, which reads more easily than the raw
    // fields.
    for (std::size_t index = 0; index < trace.size(); ++index) {
        EXPECT_EQ(trace[index], expected[index])
            << "call " << index << ": " << describe(trace[index]) << "\n  expected "
            << describe(expected[index]);
    }
}

// After openManager the file holds one line. Clearing it while the library stays loaded must not
// stop later calls from landing, so the MSG_CLOSEDSM that follows becomes the only line.
TEST(SimManagerTraceTest, TheFileCanBeReadAndClearedWhileTheLibraryIsLoaded) {
    SimulatedScanner scanner(sourceSection("Model X100"));
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(scanner.trace().size(), 1u);
    scanner.clearTrace();
    EXPECT_TRUE(scanner.trace().empty());
    ASSERT_EQ(manager.closeManager(), TWRC_SUCCESS);
    ASSERT_EQ(scanner.trace().size(), 1u);
    EXPECT_EQ(scanner.trace().front().msg, MSG_CLOSEDSM);
}

TEST(SimManagerTraceTest, WithoutATraceFileTheCallsStillAnswer) {
    // The variable is removed after the scanner is built and before the manager loads, so the
    // library starts with no trace file named. The calls must still succeed, and the scanner's
    // file stays empty.
    SimulatedScanner scanner(sourceSection("Model X100"));
    ::unsetenv("QUORVEL_SIM_TRACE");  // the harness gives the variable back at its end
    LoadedManager manager;
    EXPECT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
    EXPECT_TRUE(scanner.trace().empty());
}

// Two processes append to one trace file at the same time; every line arrives whole.
TEST(SimManagerTraceTest, ProcessesShareTheTraceFileLineByLine) {
    // Each writer makes MSG_OPENDSM, kCalls identity calls and MSG_CLOSEDSM, so two writers leave
    // 2 * (300 + 2) = 604 lines.
    constexpr int kCalls = 300;
    SimulatedScanner scanner(sourceSection("Model X100"));
    testing_support::TempFolder errors;
    std::vector<std::unique_ptr<testing_support::ChildProcess>> writers;
    // Both writers are started before either is waited for, so their appends overlap in time.
    for (int writer = 0; writer < 2; ++writer) {
        writers.push_back(std::make_unique<testing_support::ChildProcess>(
            QUORVEL_TRACE_WRITER, std::vector<std::string>{std::to_string(kCalls)},
            scanner.folder(), (errors.path() / ("writer" + std::to_string(writer))).string()));
    }
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->waitForExit(std::chrono::seconds(60)));
        EXPECT_EQ(writer->status(), 0);
    }
    std::ifstream file(scanner.traceFile());
    int lines = 0;
    // Every line must parse as a whole call; two writes interleaved inside one line would fail
    // here or change the count.
    for (std::string line; std::getline(file, line); ++lines) {
        ASSERT_TRUE(parseCallLine(line).has_value()) << line;
    }
    EXPECT_EQ(lines, 2 * (kCalls + 2));
}

}  // namespace
}  // namespace simscanner
