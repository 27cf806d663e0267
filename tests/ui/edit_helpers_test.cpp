/*
 * Checks how typed text becomes a number and how that number travels from an edit box into SFRs
 * and VTRs. The readers return the value and redraw the box in a fixed format, or report an error,
 * put the previous value back and return nullopt. The movers take the entry on to the host, and
 * the tests expect a refused entry to cause no write. A one-box dialog supplies the entries, while
 * a fake host records writes, refresh requests, message boxes and beeps, so tests can check their
 * number and order.
 */
#include "core/edit_helpers.h"

#include <cstring>

#include "ui_fixture.h"

namespace mavo::test {
namespace {

// value counts only where ok is true; the refused rows carry 0 as a filler.
struct ParseCase {
    const char* text;
    bool ok;
    uint32_t value;
};

// A minus sign gives the two's complement, so "-5" is 0xFFFFFFFB. Leading blanks and punctuation
// are skipped, as in "  ;(42)", and a blank after the digits ends the number, so "12 34" is 12.
TEST(ParseNumberTest, NumberForms) {
    // The last letter picks the base: "321O" is 3*64 + 2*8 + 1 = 209, and "1BH" is hex 27 while
    // "1B" is binary 1. A digit outside the base, as in "8Q" or "2B", refuses the whole text, yet
    // "H" and "0X" without digits are accepted as 0.
    const ParseCase cases[] = {
        {"0x12", true, 18},        {"12H", true, 18},          {"12h", true, 18},
        {"200", true, 200},        {"200D", true, 200},        {"321O", true, 209},
        {"321Q", true, 209},       {"10101010B", true, 170},   {"1BH", true, 27},
        {"1B", true, 1},           {"5X12", true, 18},         {"-5", true, 0xFFFFFFFB},
        {"-1", true, 0xFFFFFFFF},  {"+7", true, 7},            {"  ;(42)", true, 42},
        {"12 34", true, 12},       {"H", true, 0},             {"0X", true, 0},
        {"4294967295", true, 0xFFFFFFFF},                      {"0xFFFFFFFF", true, 0xFFFFFFFF},
        {"37777777777Q", true, 0xFFFFFFFF},
        {"11111111111111111111111111111111B", true, 0xFFFFFFFF},
        {"", false, 0},            {"   ", false, 0},          {";,()=#!$~`&|[]%{}", false, 0},
        {"1G", false, 0},          {"8Q", false, 0},           {"2B", false, 0},
        {"1.5", false, 0},         {"--5", false, 0},          {"\xC3\xA9", false, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 0xDEAD, so a call that reports success without storing a value is caught.
        uint32_t value = 0xDEAD;
        EXPECT_EQ(ParseNumber(c.text, &value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(ParseNumberTest, ValuesAboveThirtyTwoBitsAreRefusedNotWrapped) {
    // "42949672950" is the largest 32-bit value with one more digit. Its product wraps to
    // 4294967286, which looks plausible, so the overflow must be noticed while multiplying by the
    // base.
    for (const char* text : {"4294967296", "4294967297", "4294967299", "42949672950", "0x100000000",
                             "40000000000Q", "100000000000000000000000000000000B", "-4294967296"}) {
        SCOPED_TRACE(text);
        uint32_t value = 0;
        EXPECT_FALSE(ParseNumber(text, &value));
    }
}

TEST(ParseNumberTest, LongTextIsCutAtNinetyNineCharacters) {
    // 98 zeros and the "1" fill the 99 characters that are read, so the result is 1 and not 12.
    std::string text(98, '0');
    text += "12";  // the "2" is the 100th character and is cut off
    uint32_t value = 0;
    ASSERT_TRUE(ParseNumber(text.c_str(), &value));
    EXPECT_EQ(value, 1u);
}

// An edit box in an offscreen dialog, with the captured message boxes of the fake host.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQt();
        ASSERT_TRUE(dialog.Create(nullptr));
    }
    void TearDown() override { dialog.DestroyWindow(); }

    // Holds a single edit box with id 1, the id that Edit() and Shown() use.
    struct EditDialog : ui::Dialog {
        EditDialog() : ui::Dialog(7, "Edit") {}
        bool OnInitDialog() override {
            AddEdit(1, 0, 0);
            return true;
        }
    };

    // Replaces the box's text and hands back the control, so each call stands for a fresh entry
    // and wipes what an earlier reader displayed.
    ui::Control Edit(const std::string& text) {
        dialog.SetText(1, text);
        return dialog.Item(1);
    }
    std::string Shown() { return dialog.GetText(1); }
    // Expects exactly one box and one beep since the fake host was created, so it fits a test's
    // first refusal. A second one needs the records cleared first.
    void ExpectRefused(const char* text, const char* caption) {
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, text);
        EXPECT_EQ(host.boxes[0].caption, caption);
        EXPECT_EQ(host.boxes[0].icon, ui::Icon::Error);
        EXPECT_EQ(host.boxes[0].owner, dialog.Handle());
        EXPECT_EQ(host.beeps, 1);
    }

    // Declared ahead of the dialog, so it is constructed first and destroyed last.
    FakeHost host;
    EditDialog dialog;
};

TEST_F(EditTest, ReadEdit8AcceptsTheByteRangeAndShowsIt) {
    // The second argument is the previous value, which goes back into the box when the entry is
    // refused. Here 255 is the largest byte and is redrawn as hex.
    EXPECT_EQ(ReadEdit8(Edit("255"), 0x12), 0xFFu);
    EXPECT_EQ(Shown(), "0xFF");
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(EditTest, ReadEdit8OutOfRangeRestoresThePreviousValue) {
    EXPECT_EQ(ReadEdit8(Edit("256"), 0x12), std::nullopt);
    EXPECT_EQ(Shown(), "0x12");
    ExpectRefused("You have entered a number that is out of range!\n", "Out of range");
}

TEST_F(EditTest, InvalidNumberShowsTheExamples) {
    EXPECT_EQ(ReadEdit16(Edit("zz"), 0x1234), std::nullopt);
    EXPECT_EQ(Shown(), "0x1234");
    ExpectRefused(
        "You have entered an invalid number!\nThe previous value will be restored.\nExamples:\n0x12   hex "
        "number\n12H    hex number\n200    decimal number\n321O   octal number\n10101010B    binary number\n",
        "Invalid number");
}

TEST_F(EditTest, NegativeEntriesAreOutOfRangeBelowThirtyTwoBits) {
    // "-1" parses to 0xFFFFFFFF, which is above 0xFFFF. The complaint is therefore about the range
    // and not about an invalid number.
    EXPECT_EQ(ReadEdit16(Edit("-1"), 0), std::nullopt);
    EXPECT_EQ(host.boxes.at(0).caption, "Out of range");
}

TEST_F(EditTest, ReadEdit32AcceptsAllOnesAsAValidValue) {
    // 0xFFFFFFFF is a real result here because failure is reported by nullopt and not by a
    // reserved number.
    EXPECT_EQ(ReadEdit32(Edit("-1"), 5), 0xFFFFFFFFu);
    EXPECT_EQ(Shown(), "0xFFFFFFFF");
    EXPECT_EQ(ReadEdit32(Edit("4294967296"), 5), std::nullopt);
    EXPECT_EQ(Shown(), "0x00000005");
}

TEST_F(EditTest, ReadEdit24ShowsSixDigits) {
    EXPECT_EQ(ReadEdit24(Edit("0x123456"), 0), 0x123456u);
    EXPECT_EQ(Shown(), "0x123456");
    // 0x1000000 is 2^24, the first value that does not fit. The restored value is padded to six
    // digits.
    EXPECT_EQ(ReadEdit24(Edit("0x1000000"), 0x42), std::nullopt);
    EXPECT_EQ(Shown(), "0x000042");
}

TEST_F(EditTest, ReadEditDecimalRefusesZeroSignsAndOverflow) {
    EXPECT_EQ(ReadEditDecimal(Edit("11059200"), 1), 11059200u);
    EXPECT_EQ(Shown(), "11059200");
    // Zero is refused here although the hex readers' parser accepts it, and so is a sign.
    // "4294967296" is 2^32, one past the largest value.
    for (const char* text : {"0", "", "abc", "-5", "4294967296"}) {
        SCOPED_TRACE(text);
        // Boxes pile up in the fake host, so they are cleared to let the count of one hold for
        // each entry.
        host.boxes.clear();
        EXPECT_EQ(ReadEditDecimal(Edit(text), 12000000), std::nullopt);
        EXPECT_EQ(Shown(), "12000000");
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, "You have entered an invalid number!\nThe previous value will be restored.");
        EXPECT_EQ(host.boxes[0].caption, "Invalid number");
    }
}

TEST_F(EditTest, FloatReadersAcceptEveryNumberAndRefuseText) {
    EXPECT_EQ(ReadEditFloat(Edit("2.5"), 0.0f), 2.5f);
    EXPECT_EQ(Shown(), "2.5000");
    // The value the old readers used as their failure answer is a valid entry.
    EXPECT_TRUE(ReadEditFloat(Edit("1.9876e-36"), 0.0f).has_value());
    EXPECT_TRUE(ReadEditDoublePrec(Edit("1.987654321e-300"), 0.0, 3).has_value());
    // The last argument sets the decimals shown and not the precision returned: the caller gets
    // 3.14159 while the box reads 3.14.
    EXPECT_EQ(ReadEditDoublePrec(Edit("3.14159"), 0.0, 2), 3.14159);
    EXPECT_EQ(Shown(), "3.14");
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(ReadEditFloatPrec(Edit("volts"), 1.25f, 3), std::nullopt);
    EXPECT_EQ(Shown(), "1.250");
    ExpectRefused("You have entered an invalid float number!\nThe previous value will be restored.\nExample: 1.234\n",
                  "Invalid float number");
}

TEST_F(EditTest, EditToSFR8IfChangedWritesOnlyAChangedByte) {
    host.sfr[0x90] = 0x5A;
    EditToSFR8IfChanged(Edit("0x5A"), SfrAddress(0x90));
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(host.refreshRequests, 0);
    EditToSFR8IfChanged(Edit("0x5B"), SfrAddress(0x90));
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.sfr[0x90], 0x5B);
    EXPECT_EQ(host.writes[0].mask, 0xFF);
    EXPECT_EQ(host.refreshRequests, 1);
}

TEST_F(EditTest, EditToSFR8WritesEvenTheSameValueButNothingAfterAnError) {
    host.sfr[0x80] = 0x11;
    EditToSFR8(Edit("0x11"), SfrAddress(0x80));
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.refreshRequests, 1);
    // 0x111 = 273 does not fit a byte. The counts stay at 1, and the box goes back to 0x11, the
    // register's value.
    EditToSFR8(Edit("0x111"), SfrAddress(0x80));
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.refreshRequests, 1);
    EXPECT_EQ(Shown(), "0x11");
}

TEST_F(EditTest, WideMoversWriteLowBeforeHigh) {
    EditToSFR16(Edit("0x1234"), SfrAddress(0x8A), SfrAddress(0x8C));
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[0].sfr, SfrAddress(0x8A));
    EXPECT_EQ(host.writes[0].value, 0x34);
    EXPECT_EQ(host.writes[1].sfr, SfrAddress(0x8C));
    EXPECT_EQ(host.writes[1].value, 0x12);

    host.writes.clear();
    // 4660 = 0x1234, which the two registers already hold, so the comparison is by value and not
    // by text.
    EditToSFR16(Edit("4660"), SfrAddress(0x8A), SfrAddress(0x8C));  // the same value
    EXPECT_TRUE(host.writes.empty());

    // The registers are given low, middle, high, and the bytes go out in that order: 0xEF, 0xCD,
    // 0xAB.
    EditToSFR24(Edit("0xABCDEF"), SfrAddress(0xE1), SfrAddress(0xE2), SfrAddress(0xE3));
    ASSERT_EQ(host.writes.size(), 3u);
    EXPECT_EQ(host.writes[0].sfr, SfrAddress(0xE1));
    EXPECT_EQ(host.writes[0].value, 0xEF);
    EXPECT_EQ(host.writes[1].value, 0xCD);
    EXPECT_EQ(host.writes[2].sfr, SfrAddress(0xE3));
    EXPECT_EQ(host.writes[2].value, 0xAB);
}

// The host's own windows must show every byte a peripheral window wrote: each write of a
// mover is followed by its refresh request, also a lone WriteSFRByte.
TEST_F(EditTest, EveryWriteEndsWithARefreshRequest) {
    // move is a plain function pointer, so the lambdas in the table cannot capture anything.
    // writes is the number of bytes the call must send.
    struct Case {
        const char* name;
        void (*move)(ui::Control);
        size_t writes;
    };
    const Case cases[] = {
        {"WriteSFRByte", [](ui::Control) { WriteSFRByte(SfrAddress(0x90), 0x21); }, 1},
        {"EditToSFR8", [](ui::Control e) { EditToSFR8(e, SfrAddress(0x90)); }, 1},
        {"EditToSFR8IfChanged", [](ui::Control e) { EditToSFR8IfChanged(e, SfrAddress(0x90)); }, 1},
        {"EditToSFR16", [](ui::Control e) { EditToSFR16(e, SfrAddress(0x8A), SfrAddress(0x8C)); }, 2},
        {"EditToSFR24", [](ui::Control e) { EditToSFR24(e, SfrAddress(0xE1), SfrAddress(0xE2), SfrAddress(0xE3)); }, 3},
        {"SetSFRBits", [](ui::Control) { SetSFRBits(SfrAddress(0xA8), 0x10, true); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the registers at zero, 0x42 counts as a change, so the movers that skip equal
        // values do write. The wide ones must send their upper zero bytes too, since they compare
        // the whole value: 0x0042 against 0x0000 gives two writes.
        std::memset(host.sfr, 0, sizeof host.sfr);
        host.writes.clear();
        host.refreshRequests = 0;
        c.move(Edit("0x42"));
        ASSERT_EQ(host.writes.size(), c.writes);
        // Write 0 must see no earlier refresh, write 1 one, write 2 two. A single refresh after
        // the last byte would fail here.
        for (size_t i = 0; i < c.writes; ++i) EXPECT_EQ(host.writes[i].refreshesBefore, int(i)) << i;
        EXPECT_EQ(host.refreshRequests, int(c.writes));
    }
}

TEST_F(EditTest, BitSettersChangeOnlyTheMaskedBits) {
    host.sfr[0xA8] = 0x05;
    // 0x05 | 0x80 = 0x85, then clearing 0x04 leaves 0x81; the other bits keep their state.
    SetSFRBits(SfrAddress(0xA8), 0x80, true);
    EXPECT_EQ(host.sfr[0xA8], 0x85);
    SetSFRBits(SfrAddress(0xA8), 0x04, false);
    EXPECT_EQ(host.sfr[0xA8], 0x81);
    EXPECT_EQ(host.refreshRequests, 2);
    EXPECT_EQ(ReadSFRByte(SfrAddress(0xA8)), 0x81);

    // The handle is a made-up number that serves as a key into host.vtrs.
    VtrHandle pins = reinterpret_cast<VtrHandle>(1);
    host.vtrs[pins] = 0x0F;
    // The mask may reach past the low byte: 0x00F with 0x100 set is 0x10F, and without 0x001 it is
    // 0x10E.
    SetVTRBits(pins, 0x0100, true);
    SetVTRBits(pins, 0x0001, false);
    EXPECT_EQ(host.vtrs[pins], 0x10Eu);
}

TEST_F(EditTest, EditToVTR8ReplacesOnlyTheLowByte) {
    VtrHandle vtr = reinterpret_cast<VtrHandle>(2);
    host.vtrs[vtr] = 0x1234;
    EditToVTR8(Edit("0x56"), vtr);
    EXPECT_EQ(host.vtrs[vtr], 0x1256u);
    EXPECT_EQ(host.refreshRequests, 1);
    // The refused text adds no write, and the box returns to 0x56, the low byte of 0x1256.
    EditToVTR8(Edit("nope"), vtr);
    EXPECT_EQ(host.vtrWrites.size(), 1u);
    EXPECT_EQ(Shown(), "0x56");
}

TEST_F(EditTest, EditToVTRDecimalAndFloatWriteValidEntries) {
    VtrHandle clock = reinterpret_cast<VtrHandle>(3);
    host.vtrs[clock] = 12000000;
    EditToVTRDecimal(Edit("24000000"), clock);
    EXPECT_EQ(host.vtrs[clock], 24000000u);
    // Zero is not a valid decimal entry, so the clock keeps 24000000.
    EditToVTRDecimal(Edit("0"), clock);
    EXPECT_EQ(host.vtrs[clock], 24000000u);

    VtrHandle ain = reinterpret_cast<VtrHandle>(4);
    host.vtrs[ain] = 0;
    EditToVTRFloat(Edit("2.5"), ain);
    float volts;
    // The VTR holds the bit pattern of the float, not a converted integer. Copying the low 32 bits
    // with memcpy recovers 2.5 without a numeric conversion.
    uint32_t raw = static_cast<uint32_t>(host.vtrs[ain]);
    std::memcpy(&volts, &raw, 4);
    EXPECT_EQ(volts, 2.5f);
}

}  // namespace
}  // namespace mavo::test
