// Host command lines and the serial channel they connect.
#include <gtest/gtest.h>

#include <cstring>

#include "host/command_line.h"
#include "host/host.h"
#include "tests/host/recorder.h"

namespace mavo::test {
namespace {

using host::Host;
using host::ParseCommand;
using host::ParsedCommand;

// Each text must parse, and then only the fields its kind uses are compared. A zero in an Assign
// row or an empty name in the Break row is filler. The rows vary case, spacing, the order of the
// two ends and the number format: 0x55 and 85 must give the same value.
TEST(CommandParse, AcceptedForms) {
    struct Case {
        const char* text;
        ParsedCommand::Kind kind;
        const char* a;  // window or name
        double value;
    } cases[] = {
        {"ASSIGN WIN <SIN >SOUT\n", ParsedCommand::Kind::Assign, "WIN", 0},
        {"assign win2 < S1IN > S1OUT", ParsedCommand::Kind::Assign, "WIN2", 0},
        {"ASSIGN WIN >SOUT <SIN", ParsedCommand::Kind::Assign, "WIN", 0},
        {"_break_ = 1\n", ParsedCommand::Kind::Break, "", 1},
        {"PORT1=0x55", ParsedCommand::Kind::SetVtr, "PORT1", 0x55},
        {"  PORT1 = 85  ", ParsedCommand::Kind::SetVtr, "PORT1", 85},
        {"AIN0 = 2.5", ParsedCommand::Kind::SetVtr, "AIN0", 2.5},
        {"AIN0 = -0.125", ParsedCommand::Kind::SetVtr, "AIN0", -0.125},
        {"OFFSET = -1", ParsedCommand::Kind::SetVtr, "OFFSET", -1},
        {"AIN1 = 1e-3", ParsedCommand::Kind::SetVtr, "AIN1", 1e-3},
        {"X = 0XfF", ParsedCommand::Kind::SetVtr, "X", 255},
    };
    for (const Case& c : cases) {
        ParsedCommand command;
        std::string error;
        ASSERT_TRUE(ParseCommand(c.text, &command, &error)) << c.text << ": " << error;
        EXPECT_EQ(command.kind, c.kind) << c.text;
        if (c.kind == ParsedCommand::Kind::Assign) {
            EXPECT_EQ(command.window, c.a);
        }
        if (c.kind == ParsedCommand::Kind::SetVtr) {
            EXPECT_EQ(command.name, c.a);
        }
        // Assign carries no number, so its value column is left unchecked.
        if (c.kind != ParsedCommand::Kind::Assign) {
            EXPECT_DOUBLE_EQ(command.number.value, c.value) << c.text;
        }
    }
    // The table compares only the window of an Assign, so this command checks that the name after
    // < becomes the input and the one after > the output.
    ParsedCommand command;
    std::string error;
    ASSERT_TRUE(ParseCommand("ASSIGN WIN <S0IN >S0OUT", &command, &error));
    EXPECT_EQ(command.input, "S0IN");
    EXPECT_EQ(command.output, "S0OUT");
}

// Messages are matched by a fragment, so their wording may grow as long as the fragment stays. A
// failed parse must give a reason, even for empty text.
TEST(CommandParse, RejectedFormsSayWhy) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "empty"},
        {"   \n", "empty"},
        {"GO 100", "cannot parse"},
        {"PORT1 =", "missing value"},
        {"PORT1 = abc", "invalid value"},
        {"PORT1 = 0x", "invalid value"},
        {"PORT1 = 1.2.3", "invalid value"},
        {"PORT1 = nan", "invalid value"},
        {"PORT1 = 99999999999999999999999", "invalid value"},
        {"= 5", "cannot parse"},
        {"ASSIGN", "window"},
        {"ASSIGN COM1 <SIN >SOUT", "window"},
        {"ASSIGN WIN <SIN", "expected"},
        {"ASSIGN WIN <SIN >", "missing VTR name"},
        {"ASSIGN WIN <SIN <S0IN >SOUT", "twice"},
        {"ASSIGN WIN SIN SOUT", "expected"},
        {"_break_ = 0.5", "_break_"},
    };
    for (const Case& c : cases) {
        ParsedCommand command;
        std::string error;
        EXPECT_FALSE(ParseCommand(c.text, &command, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

// Both references lead to the same host: what a test defines through the service table h can be
// read back through host.
class Commands : public ::testing::Test {
protected:
    Host& host = Host::Get();
    HostServices& h = Host::Get().Services();
    // The service takes an explicit length. With extra = 0 it covers just the characters; with 1
    // it also covers the terminating zero. A larger value would reach past the end of a literal.
    int32_t Run(const char* text, int extra = 0) {
        return h.ExecuteCommand(text, static_cast<uint32_t>(std::strlen(text) + extra));
    }
};

// The request is cleared after each accepted form; otherwise a leftover break would make the next
// check pass without proving anything.
TEST_F(Commands, BreakWithOrWithoutTheTerminatingZeroCounted) {
    EXPECT_EQ(Run("_break_ = 1\n"), 1);
    EXPECT_TRUE(host.BreakRequested());
    host.ClearBreak();
    EXPECT_EQ(Run("_break_ = 1\n", 1), 1);  // length counts the terminating zero
    EXPECT_TRUE(host.BreakRequested());
    host.ClearBreak();
    // The first 11 characters are exactly "_break_ = 1", so the words after them must not reach
    // the parser.
    EXPECT_EQ(h.ExecuteCommand("_break_ = 1 and more", 11), 1);  // length cuts the text
    EXPECT_TRUE(host.BreakRequested());
    host.ClearBreak();
    // A break can also be requested by setting this bit in the service table without a command.
    // ClearBreak has to withdraw that form too.
    h.StopRequest |= 0x80;
    EXPECT_TRUE(host.BreakRequested());
    host.ClearBreak();
    EXPECT_FALSE(host.BreakRequested());
    EXPECT_EQ(h.ExecuteCommand(nullptr, 5), 0);
}

// The rows depend on their order, because a refused assignment must leave the value of the row
// before. PORT1 = -1 wraps to 0xFF in a byte; 0x100 and 2.5 are then refused and the VTR still
// reads 0xFF. In the same way NMI stays 1 after the refused 2.
TEST_F(Commands, VtrAssignmentsConvertToTheVtrType) {
    VtrHandle port = h.DefineVTR("PORT1", VtrType::Byte);
    VtrHandle ain = h.DefineVTR("AIN0", VtrType::Float);
    VtrHandle bit = h.DefineVTR("NMI", VtrType::Bit);
    struct Case {
        const char* text;
        bool ok;
        VtrHandle vtr;
        double expected;
    } cases[] = {
        {"PORT1 = 0x55", true, port, 0x55},
        {"PORT1 = 200", true, port, 200},
        {"PORT1 = -1", true, port, 0xFF},
        {"PORT1 = 0x100", false, port, 0xFF},
        {"PORT1 = 2.5", false, port, 0xFF},
        {"AIN0 = 2.5", true, ain, 2.5},
        {"AIN0 = -3", true, ain, -3},
        {"NMI = 1", true, bit, 1},
        {"NMI = 2", false, bit, 1},
        {"NOSUCH = 1", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(host.ExecuteCommand(c.text, &error), c.ok) << c.text << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
        // The unknown name has no handle, so there is no value to read back.
        if (c.vtr) {
            EXPECT_DOUBLE_EQ(host.ReadVtrNumber(c.vtr), c.expected) << c.text;
        }
    }
    std::string error;
    EXPECT_FALSE(host.ExecuteCommand("NOSUCH = 1", &error));
    EXPECT_NE(error.find("unknown VTR NOSUCH"), std::string::npos);
    // The service reports the failure and keeps running.
    EXPECT_EQ(Run("PORT1 = banana\n"), 0);
    // The service returns only a number, so the reason for a failure has to be looked up in the
    // diagnostic log.
    EXPECT_NE(host.DiagnosticLog().find("invalid value"), std::string::npos);
    // Several lines in one text: each runs.
    EXPECT_TRUE(host.ExecuteCommand("PORT1 = 1\nAIN0 = 1.5\n", &error)) << error;
    // The values differ from those the table left behind, so both lines must have run.
    EXPECT_DOUBLE_EQ(host.ReadVtrNumber(port), 1);
    EXPECT_DOUBLE_EQ(host.ReadVtrNumber(ain), 1.5);
}

// A stand-in receiver: takes a character from SIN when it is ready and sends it back
// through SOUT, as a program echoing its input would.
VtrHandle sin = nullptr;
// Both handles stay null until the test defines the VTRs, so the helpers below may run only after
// that.
VtrHandle sout = nullptr;
// Set while the test itself writes SIN in the receiver's role, so that SinWritten does not take
// such a write for input.
bool receiverBusy = false;
std::string received;

// Runs as the write watch on SIN. It fetches the new value through the service table, because a
// watch callback gets no arguments.
void SinWritten() {
    if (receiverBusy) return;
    HostServices& h = Host::Get().Services();
    uint32_t value = 0;
    h.ReadVTR(sin, &value);
    // 0xFFFF means ready and 0 means disabled. They are receiver states, not characters, and must
    // not be recorded.
    if (value == 0xFFFF || value == 0) return;
    received += static_cast<char>(value);
}

// The program reads SBUF and clears RI: the receiver is ready again.
void ProgramTakesCharacter() {
    HostServices& h = Host::Get().Services();
    uint32_t ready = 0xFFFF;
    receiverBusy = true;
    h.WriteVTR(sin, &ready);
    receiverBusy = false;
    // Echoes the newest character, so at least one must have arrived: back() on an empty string is
    // undefined.
    uint32_t echo = static_cast<uint32_t>(received.back());
    h.WriteVTR(sout, &echo);
}

TEST_F(Commands, AssignConnectsASerialChannelThatPacesInputAndCollectsOutput) {
    std::string error;
    EXPECT_FALSE(host.ExecuteCommand("ASSIGN WIN <SIN >SOUT\n", &error));  // no VTRs yet
    EXPECT_NE(error.find("unknown VTR SIN"), std::string::npos);

    sin = h.DefineVTR("SIN", VtrType::Word32);
    sout = h.DefineVTR("SOUT", VtrType::Word32);
    // Static because the watch targets the address of record.Handle, which has to stay valid after
    // this function returns.
    static VtrRecord record{"SIN", VtrType::Word32, 0, sin, {}};
    h.SetWatch(new WatchRecord{{}, SinWritten, reinterpret_cast<uintptr_t>(&record.Handle),
                               WatchAccess::Write, WatchSizeVtr, 0, 0xFF, 0});
    uint32_t initial = 0xFFFF;
    h.WriteVTR(sin, &initial);  // the value a UART's SIN starts with, while REN is still clear

    // Queued before the window is connected; the input must wait and not be lost.
    host.QueueSerialInput("WIN", "hi!");
    ASSERT_EQ(h.ExecuteCommand("ASSIGN WIN <SIN >SOUT\n", 22), 1);
    ASSERT_EQ(host.SerialChannels().size(), 1u);
    EXPECT_EQ(host.SerialChannels()[0].window, "WIN");
    host.Advance(1);
    EXPECT_EQ(received, "");  // the starting value does not tell readiness: nothing fed
    uint32_t disabled = 0;
    receiverBusy = true;
    h.WriteVTR(sin, &disabled);  // REN clear
    receiverBusy = false;
    host.Advance(1);
    EXPECT_EQ(received, "");
    // Neither the starting value nor the disabled state released a character, so all three are
    // still queued.
    EXPECT_EQ(host.SerialInputPending("WIN"), 3u);

    uint32_t ready = 0xFFFF;
    receiverBusy = true;
    h.WriteVTR(sin, &ready);  // REN set: ready
    receiverBusy = false;
    host.Advance(1);
    EXPECT_EQ(received, "h");  // one character, then the receiver is full
    EXPECT_EQ(host.SerialInputPending("WIN"), 2u);
    // Each round frees the receiver, echoes the last character and lets the next Advance feed one
    // more: h, then i, then !.
    ProgramTakesCharacter();
    host.Advance(1);
    ProgramTakesCharacter();
    host.Advance(1);
    ProgramTakesCharacter();
    EXPECT_EQ(received, "hi!");
    EXPECT_EQ(host.TakeSerialOutput("WIN"), "hi!");

    // After a CPU reset the receiver counts as disabled until it says ready again.
    host.ResetCpu();
    // The last ProgramTakesCharacter left SIN ready, but that was before the reset. The z must
    // therefore stay queued until ready is written again.
    host.QueueSerialInput("WIN", "z");
    host.Advance(1);
    EXPECT_EQ(received, "hi!");
    receiverBusy = true;
    h.WriteVTR(sin, &ready);
    receiverBusy = false;
    host.Advance(1);
    EXPECT_EQ(received, "hi!z");

    std::vector<uint32_t> sent;
    host.SetSerialOutput("WIN", [&](uint32_t value) { sent.push_back(value); });
    // 0x141 is 0x41 with the ninth bit set. The callback must get the whole value, not one cut to
    // eight bits.
    uint32_t ninth = 0x141;
    h.WriteVTR(sout, &ninth);
    h.WriteVTR(sout, &ninth);  // the same character twice is two characters
    EXPECT_EQ(sent, (std::vector<uint32_t>{0x141, 0x141}));

    // The S1 form goes to the second window.
    h.DefineVTR("S1IN", VtrType::Word32);
    h.DefineVTR("S1OUT", VtrType::Word32);
    ASSERT_EQ(h.ExecuteCommand("ASSIGN WIN2 <S1IN >S1OUT\n", 25), 1);
    EXPECT_EQ(host.SerialChannels().size(), 2u);
}

}  // namespace
}  // namespace mavo::test
