// The clock model seen from inside: clock values, unit divisors and the module events
// around clock changes, with the core modules registered on the stand-in host.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/cores.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/power_modes.h"
#include "core/subclock.h"
#include "host/host.h"
#include "platform/ui/message_box.h"

namespace mavo {
namespace {

// A module that records the events it receives and the clock in force at each.
struct Seen {
    // Either ClockChanging or ClockChanged; ProbeEvent stores no other code.
    int code;
    // Copied from the global at the moment of the event, because the global has moved on by the
    // time a test looks.
    uint32_t divider;
    uint32_t clock;
};
// Global because ProbeEvent is a plain function without a pointer to the fixture. Reset empties
// it, so records do not leak from one test into the next.
std::vector<Seen> events;
int ProbeEvent(int code) {
    // Start and reset broadcast other events too; keeping those would spoil the exact comparisons
    // with ChangingThenChanged.
    if (code == ModuleEvent::ClockChanging || code == ModuleEvent::ClockChanged)
        events.push_back({code, ClockDivider, CoreClockHz});
    return 1;
}
// Takes part through its event function alone; all its other entries are empty.
PeripheralModule Probe = {ProbeEvent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};

// Base of all suites here. It connects the model's globals to the host, registers a chosen set of
// modules with the probe behind them, and offers short ways to write registers and named values.
// The globals outlive each test, so a test must call Start before it relies on any of them.
class ClockUnits : public ::testing::Test {
protected:
    void SetUp() override {
        Services = &host().Services();
        // Boxes are collected and answered at once, so a warning neither blocks the run nor goes
        // unnoticed.
        ui::SetMessageBoxSink([this](const ui::MessageBoxRequest& box) {
            boxes.push_back(box);
            return ui::Answer::Ok;
        });
    }
    // The sink holds this fixture's pointer and must be gone before the fixture is destroyed.
    void TearDown() override { ui::SetMessageBoxSink({}); }

    static host::Host& host() { return host::Host::Get(); }

    // Registers the device's modules as a start does, then resets the CPU once.
    void Start(std::vector<PeripheralModule*> device, uint32_t xtal = 12000000) {
        // Set before registration and StartComplete, so that the modules find the wanted crystal
        // when they start.
        Services->XtalFrequency = xtal;
        // Kept in a member because CurrentModules points into it for the rest of the test.
        list = std::move(device);
        list.push_back(&Probe);
        // CurrentModules carries no length; the null pointer ends the list.
        list.push_back(nullptr);
        // Taken after the last push_back, since growing the vector may move its storage and leave
        // the pointer dangling.
        CurrentModules = list.data();
        RegisterModules();
        BroadcastModuleEvent(ModuleEvent::StartComplete);
        Reset();
    }
    // Clears the record after the reset, so a test sees only events caused by its own later steps.
    // Events sent by this reset itself cannot be checked through the list.
    void Reset() {
        ResetAllModules(1);
        events.clear();
    }
    // Writes all eight bits as the running program would, which is the path that reaches the
    // modules' write handling.
    void Write(uint32_t sfr, uint8_t value) {
        host().WriteSfr(sfr, value, 0xFF, host::Accessor::Program);
    }
    uint8_t Read(uint32_t sfr) { return host().PeekSfr(sfr); }
    // A misspelt or unregistered name fails the test and prints the name.
    VtrHandle Handle(const std::string& name) {
        VtrHandle handle = host().FindVtr(name);
        EXPECT_NE(handle, nullptr) << name;
        return handle;
    }
    // Named values are read as numbers; the cast drops any fraction, which matches the integer
    // divisions in the expectations.
    uint32_t Vtr(const std::string& name) { return uint32_t(host().ReadVtrNumber(Handle(name))); }
    void SetVtr(const std::string& name, double value) { host().WriteVtrNumber(Handle(name), value); }
    // Reduces the record to its codes, so one comparison checks order and count together.
    std::vector<int> Codes() {
        std::vector<int> codes;
        for (const Seen& seen : events) codes.push_back(seen.code);
        return codes;
    }

    std::vector<PeripheralModule*> list;
    std::vector<ui::MessageBoxRequest> boxes;
};

// Comparing with this list also fails on a repeated or missing event, not just on a wrong order.
const std::vector<int> ChangingThenChanged = {ModuleEvent::ClockChanging, ModuleEvent::ClockChanged};

TEST_F(ClockUnits, OscillatorWriteChangesClockWithoutEvents) {
    Start({&CoreStandard});
    EXPECT_EQ(Vtr("CLOCK"), 1000000u);
    SetVtr("XTAL", 24000000);
    // 24 MHz / 12. The named value and the model's own CoreClockHz must agree.
    EXPECT_EQ(Vtr("CLOCK"), 2000000u);
    EXPECT_EQ(CoreClockHz, 2000000u);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ClockUnits, PerUnitX2WriteRunsTheProtocolAroundTheChange) {
    Start({&Core51RD2});
    // Bit 0 switches the CPU to X2 and bit 1 is the unit bit of Timer 0. The divider falls from 12
    // to 6 while the Timer 0 divisor rises to 2, so Timer 0 still runs at 2000000 / 2 = 1000000.
    Write(0x8F, 0x03);
    ASSERT_EQ(Codes(), ChangingThenChanged);
    // Units see the old clock on the first event and the new one on the second.
    EXPECT_EQ(events[0].divider, 12u);
    EXPECT_EQ(events[0].clock, 1000000u);
    EXPECT_EQ(events[1].divider, 6u);
    EXPECT_EQ(events[1].clock, 2000000u);
    EXPECT_EQ(Timer0ClockDivisor, 2u);
    for (uint32_t divisor : {Timer1ClockDivisor, Timer2ClockDivisor, Timer2BaudClockDivisor,
                             Serial0ClockDivisor, PcaClockDivisor, WatchdogClockDivisor,
                             CanClockDivisor, I2cClockDivisor})
        EXPECT_EQ(divisor, 1u);

    Write(0x8F, 0x02);  // X2 clear: the unit bit has no effect
    EXPECT_EQ(ClockDivider, 12u);
    EXPECT_EQ(Timer0ClockDivisor, 1u);
    EXPECT_EQ(Vtr("CLOCK"), 1000000u);
}

TEST_F(ClockUnits, ResetRestoresTheUnitDivisorsWithoutEvents) {
    Start({&Core51RD2});
    Write(0x8F, 0xFF);
    // Makes sure the write took hold; otherwise the divisors of 1 below would prove nothing.
    ASSERT_EQ(WatchdogClockDivisor, 2u);
    Reset();
    // Reset has just emptied the record, so the check below speaks for this reset of the host's
    // CPU.
    host().ResetCpu();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ClockDivider, 12u);
    EXPECT_EQ(Read(0x8F), 0x00);
    for (uint32_t divisor : {Timer0ClockDivisor, Timer2ClockDivisor, WatchdogClockDivisor,
                             CanClockDivisor, I2cClockDivisor})
        EXPECT_EQ(divisor, 1u);
}

// A clock register written with the value it holds changes nothing and tells nobody.
struct SameValueCase {
    // Doubles as the test name suffix, so it must be unique within the suite and made of letters
    // and digits.
    const char* name;
    PeripheralModule* core;
    // The clock register that is written back with its own content.
    uint32_t sfr;
    uint32_t xtal;
};
// GoogleTest would otherwise print the raw bytes of the structure when a case fails.
void PrintTo(const SameValueCase& c, std::ostream* os) { *os << c.name; }
class SameValueWrite : public ClockUnits, public ::testing::WithParamInterface<SameValueCase> {};

TEST_P(SameValueWrite, SendsNoEvents) {
    const SameValueCase& c = GetParam();
    Start({c.core}, c.xtal);
    // Taken before the write, so the test needs no knowledge of each core's reset clock.
    uint32_t divider = ClockDivider, clock = Vtr("CLOCK");
    // Writing back what was read works for any reset value.
    Write(c.sfr, Read(c.sfr));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ClockDivider, divider);
    EXPECT_EQ(Vtr("CLOCK"), clock);
}

// Covers the different kinds of clock register. Core51IC2 appears twice, once for its prescaler
// and once for its oscillator selection.
INSTANTIATE_TEST_SUITE_P(
    Cores, SameValueWrite,
    ::testing::Values(SameValueCase{"X2", &CoreGlobalX2, 0x8F, 12000000},
                      SameValueCase{"PerUnit", &Core51RD2, 0x8F, 12000000},
                      SameValueCase{"TwoRegister", &Core51AC3, 0x9F, 12000000},
                      SameValueCase{"Prescaler", &Core51IC2, 0x97, 12000000},
                      SameValueCase{"OscillatorSelect", &Core51IC2, 0x85, 12000000},
                      SameValueCase{"Fallback", &Core5111, 0x86, 12000000},
                      SameValueCase{"Pll5122", &Core5122, 0xA4, 12000000},
                      SameValueCase{"Pllcon", &CoreAD824, 0xD7, 32768},
                      SameValueCase{"Ccon0", &CoreUpsd33, 0xF9, 40000000},
                      SameValueCase{"Ckrl251", &Core251G, 0x8E, 12000000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockUnits, ClockIsComputedIn64Bits) {
    Start({&CoreAD824});  // 12 MHz x 384 overflows 32 bits before the division
    // 12000000 x 384 = 4608000000, just above the 32-bit limit of 4294967295; divided by 96 it
    // gives 48000000.
    EXPECT_EQ(Vtr("CLOCK"), 48000000u);
}

TEST_F(ClockUnits, ClockSaturatesAt32Bits) {
    Start({&CoreAD842});
    Write(0xD7, 0x50);  // CD = 0: 12 MHz x 512 per cycle exceeds 32 bits
    // The product is 6144000000. Cut to 32 bits it would read 1849032704, a plausible but wrong
    // clock, so the exact maximum is expected.
    EXPECT_EQ(Vtr("CLOCK"), UINT32_MAX);
    EXPECT_EQ(CoreClockHz, UINT32_MAX);
}

// A family with its own oscillator records reports through the standard handles.
struct OwnRecordsCase {
    const char* name;
    PeripheralModule* core;
    // Name of the value that must be the active oscillator after the start.
    const char* oscillator;
};
void PrintTo(const OwnRecordsCase& c, std::ostream* os) { *os << c.name; }
class OwnRecords : public ClockUnits, public ::testing::WithParamInterface<OwnRecordsCase> {};

TEST_P(OwnRecords, PublishActiveOscillatorAtStartComplete) {
    const OwnRecordsCase& c = GetParam();
    Start({c.core}, 11059200);
    // Compares handles, not frequencies: two oscillators could run at the same rate and hide a
    // wrong choice.
    EXPECT_EQ(ActiveOscillator, Handle(c.oscillator));
    EXPECT_EQ(ClockVtr, Handle("CLOCK"));
    EXPECT_EQ(OscillatorHz(), 11059200u);
    SetVtr(c.oscillator, 22118400);
    // After the oscillator changes, the computed rate and the stored clock must still match. The
    // check for a value above zero keeps two zeros from passing as a match.
    EXPECT_EQ(CycleRateHz(), CoreClockHz);
    EXPECT_GT(CoreClockHz, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cores, OwnRecords,
    ::testing::Values(OwnRecordsCase{"IC2", &Core51IC2, "XTAL_A"},
                      OwnRecordsCase{"Osc3", &Core5111, "XTAL_A"},
                      OwnRecordsCase{"X2Option", &Core52X2, "XTAL"},
                      OwnRecordsCase{"Pll", &Core5131, "XTAL"},
                      OwnRecordsCase{"AD814", &CoreAD814, "XTAL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockUnits, Ad814ExternalClockSelectSwitchesOscillatorAndPll) {
    Start({&CoreAD814}, 32768);
    EXPECT_EQ(Vtr("CLOCK"), 32768u * 512 / 96);
    Write(0x9C, 0x02);
    EXPECT_EQ(Codes(), ChangingThenChanged);
    // This check tells the sources apart. The external clock of 16777216 Hz equals 32768 x 512, so
    // CLOCK is 174762 before and after the switch.
    EXPECT_EQ(ActiveOscillator, Handle("EXTCLK"));
    EXPECT_EQ(Vtr("CLOCK"), 16777216u / 96);
    Write(0x9C, 0x00);
    EXPECT_EQ(Vtr("CLOCK"), 32768u * 512 / 96);
}

// --- Unit divisors of the per-unit X2 and prescaler families -------------------------------

struct UnitDivisorCase {
    const char* name;
    PeripheralModule* core;
    // Register and value pairs, written in this order after the reset. An empty list tests the
    // reset state itself.
    std::vector<std::pair<uint32_t, uint8_t>> writes;
    // Expected oscillator clocks per CPU cycle once all writes are done.
    uint32_t divider;
    std::vector<std::pair<uint32_t*, uint32_t>> divisors;  // every other divisor stays 1
};
void PrintTo(const UnitDivisorCase& c, std::ostream* os) { *os << c.name; }
class UnitDivisors : public ClockUnits, public ::testing::WithParamInterface<UnitDivisorCase> {};

TEST_P(UnitDivisors, FollowTheirBits) {
    const UnitDivisorCase& c = GetParam();
    Start({c.core});
    for (auto [sfr, value] : c.writes) Write(sfr, value);
    EXPECT_EQ(ClockDivider, c.divider);
    // Lists the divisors in full, so a bit that slows the wrong unit is caught even when the case
    // does not mention that unit.
    const std::pair<const char*, uint32_t*> all[] = {
        {"Timer0", &Timer0ClockDivisor},   {"Timer1", &Timer1ClockDivisor},
        {"Timer2", &Timer2ClockDivisor},   {"Timer2Baud", &Timer2BaudClockDivisor},
        {"Serial0", &Serial0ClockDivisor}, {"Serial1Ex", &Serial1ExClockDivisor},
        {"Pca", &PcaClockDivisor},         {"Watchdog", &WatchdogClockDivisor},
        {"Can", &CanClockDivisor},         {"I2c", &I2cClockDivisor},
        {"Spi", &SpiClockDivisor},         {"SmartCard", &SmartCardClockDivisor}};
    for (auto [name, divisor] : all) {
        uint32_t expected = 1;
        // Matched by address, since the case stores pointers to the same globals; a divisor not
        // found keeps the expected 1.
        for (auto [which, value] : c.divisors)
            if (which == divisor) expected = value;
        EXPECT_EQ(*divisor, expected) << name;
    }
}

// In TwoRegisterX1 bit 0 of 0x8F is clear, so the unit bits have no effect, whereas WatchFX1 shows
// the smart card divisor staying at 2 without X2. In WatchG the prescaled units get 8 at a divider
// of 6, and 6 x 8 = 48 is the divider WatchGX1 has without X2.
INSTANTIATE_TEST_SUITE_P(
    Cores, UnitDivisors,
    ::testing::Values(
        UnitDivisorCase{"Reset591", &Core591, {}, 6, {{&I2cClockDivisor, 2}}},
        UnitDivisorCase{"OneRegisterBit7", &Core51R2, {{0x8F, 0xC9}}, 6,
                        {{&Timer2ClockDivisor, 2}, {&Timer2BaudClockDivisor, 2},
                         {&WatchdogClockDivisor, 2}, {&CanClockDivisor, 2}, {&I2cClockDivisor, 2}}},
        UnitDivisorCase{"TwoRegister", &Core51AC3, {{0x8F, 0xB1}, {0x9F, 0x01}}, 6,
                        {{&Serial0ClockDivisor, 2}, {&PcaClockDivisor, 2}, {&CanClockDivisor, 2},
                         {&SpiClockDivisor, 2}}},
        UnitDivisorCase{"TwoRegisterX1", &Core51AC3, {{0x9F, 0x01}, {0x8F, 0xB0}}, 12, {}},
        UnitDivisorCase{"WatchC", &CoreATRE2, {{0x8F, 0x85}, {0xAF, 0x03}}, 6,
                        {{&Timer1ClockDivisor, 2}, {&I2cClockDivisor, 2}, {&SpiClockDivisor, 2},
                         {&Serial1ExClockDivisor, 2}}},
        UnitDivisorCase{"WatchCPrescaled", &CoreATRE2, {{0xAF, 0x03}, {0x97, 0xFD}}, 48, {}},
        UnitDivisorCase{"WatchD", &Core5103, {{0x8F, 0x41}, {0xAF, 0x03}}, 6,
                        {{&WatchdogClockDivisor, 2}, {&SpiClockDivisor, 2}, {&I2cClockDivisor, 2}}},
        UnitDivisorCase{"WatchE", &Core5111, {{0xAF, 0x01}, {0x8F, 0x3B}}, 6,
                        {{&Timer0ClockDivisor, 2}, {&Serial0ClockDivisor, 2}, {&PcaClockDivisor, 2},
                         {&SpiClockDivisor, 2}}},
        UnitDivisorCase{"WatchEPrescaled", &Core5111, {{0x97, 0xFC}}, 48, {}},
        UnitDivisorCase{"WatchF", &Core5121, {{0x8F, 0x13}, {0xAF, 0x08}, {0x97, 0x0A}}, 24,
                        {{&Timer0ClockDivisor, 2}, {&Serial0ClockDivisor, 2},
                         {&SmartCardClockDivisor, 2}}},
        UnitDivisorCase{"WatchFX1", &Core5121, {{0x8F, 0x12}, {0xAF, 0x08}}, 12,
                        {{&SmartCardClockDivisor, 2}}},
        UnitDivisorCase{"WatchG", &Core5122, {{0x97, 0x0C}, {0xAF, 0x01}, {0x8F, 0x43}}, 6,
                        {{&Timer0ClockDivisor, 8}, {&WatchdogClockDivisor, 8},
                         {&SpiClockDivisor, 8}}},
        UnitDivisorCase{"WatchGX1", &Core5122, {{0x8F, 0x02}, {0x97, 0x0C}}, 48, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Reset values taken from the flash hardware byte -------------------------------------

// The flash module's VTR list, reduced to the hardware byte.
PeripheralModule FlashProbe = {nullptr, nullptr, nullptr, HwbVtrs, nullptr, nullptr, nullptr, 0};

struct HardwareByteCase {
    const char* name;
    PeripheralModule* core;
    // Stored in the named value HWB and taken over by the reset that follows.
    uint8_t hwb;
    uint32_t divider;
    // The oscillator the byte must select; the expected CLOCK is its frequency divided by the
    // divider.
    const char* oscillator;
    std::vector<std::pair<uint32_t, uint8_t>> sfrs;  // reset values that follow the byte
};
void PrintTo(const HardwareByteCase& c, std::ostream* os) { *os << c.name; }
class HardwareByteReset : public ClockUnits,
                          public ::testing::WithParamInterface<HardwareByteCase> {};

TEST_P(HardwareByteReset, SetsResetValuesAndAResetClockTheRegistersAgreeWith) {
    const HardwareByteCase& c = GetParam();
    Start({c.core, &FlashProbe});
    // Start has already reset once with the earlier byte, so a second reset is needed for this one
    // to count.
    SetVtr("HWB", c.hwb);
    Reset();
    EXPECT_EQ(ClockDivider, c.divider);
    EXPECT_EQ(ActiveOscillator, Handle(c.oscillator));
    // With XTAL_B at 32768 Hz and a divider of 6 both sides come to 5461.
    EXPECT_EQ(Vtr("CLOCK"), Vtr(c.oscillator) / c.divider);
    for (auto [sfr, value] : c.sfrs) EXPECT_EQ(Read(sfr), value) << std::hex << sfr;

    // The first clock register write that keeps the CPU setting must keep the CPU clock.
    uint32_t clock = Vtr("CLOCK");
    // The exclusive-or flips bit 1 and leaves the CPU setting as the reset put it. If the reset
    // clock and the register disagreed, this harmless write would make the clock jump.
    Write(0x8F, uint8_t(Read(0x8F) ^ 0x02));  // Timer 0 unit bit only
    // The events are sent although the CPU clock stays the same, because a unit divisor may have
    // changed.
    EXPECT_EQ(Codes(), ChangingThenChanged);
    EXPECT_EQ(ClockDivider, c.divider);
    EXPECT_EQ(Vtr("CLOCK"), clock);
}

// A cleared bit 7 gives X2: 0x7F leads to a divider of 6 and 0xBF to 12. On Core51IC2 a cleared
// bit 5 selects XTAL_B, as in 0xD7 and 0x5F, and the divider is then 6 with X2 or without.
INSTANTIATE_TEST_SUITE_P(
    Cores, HardwareByteReset,
    ::testing::Values(
        HardwareByteCase{"XcX2", &Core51XC, 0x7F, 6, "XTAL", {{0x8F, 0x01}, {0xA2, 0x00}}},
        HardwareByteCase{"XcX1Auxr1", &Core51XC, 0xBF, 12, "XTAL", {{0x8F, 0x00}, {0xA2, 0x20}}},
        HardwareByteCase{"Ac3X2", &Core51AC3, 0x7F, 6, "XTAL", {{0x8F, 0x01}, {0x8E, 0x14}}},
        HardwareByteCase{"Ic2OscA", &Core51IC2, 0xFF, 12, "XTAL_A",
                         {{0x85, 0x01}, {0x86, 0x01}, {0x8E, 0x02}, {0x8F, 0x00}}},
        HardwareByteCase{"Ic2OscBX1", &Core51IC2, 0xD7, 6, "XTAL_B",
                         {{0x85, 0x00}, {0x86, 0x02}, {0x8E, 0x00}, {0x8F, 0x00}}},
        HardwareByteCase{"Ic2OscBX2", &Core51IC2, 0x5F, 6, "XTAL_B",
                         {{0x85, 0x00}, {0x86, 0x02}, {0x8F, 0x01}, {0xA2, 0x00}}},
        HardwareByteCase{"Ic2Auxr1", &Core51IC2, 0xBF, 12, "XTAL_A", {{0xA2, 0x20}}},
        HardwareByteCase{"Rb2", &Core51RB2, 0x37, 6, "XTAL",
                         {{0x8F, 0x01}, {0x8E, 0x00}, {0xA2, 0x20}}},
        HardwareByteCase{"Re2Bmsel", &CoreATRE2, 0x3D, 6, "XTAL",
                         {{0x8F, 0x01}, {0x8E, 0x02}, {0xA2, 0x00}, {0x92, 0x05}}},
        HardwareByteCase{"Pll5132", &Core5132, 0x3F, 6, "XTAL", {{0x8F, 0x01}, {0xA2, 0x20}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Sub-clock of Timer 0 ----------------------------------------------------------------

std::vector<uint64_t> hookCycles;
// The tick is stored during the call because it is back at 0 once the hook has returned.
std::vector<int32_t> hookTicks;
void RecordHook() {
    hookCycles.push_back(Services->CycleCount);
    hookTicks.push_back(Timer0SubClockTick);
}

// Runs the sub-clock module next to the core that owns its oscillators, with a recording hook in
// the place of Timer 0.
class SubClock : public ClockUnits {
protected:
    void SetUp() override {
        // Must come first: Start writes through Services, which the base class sets.
        ClockUnits::SetUp();
        Start({&Core51IC2, &SubClockIc2});
        // Both records are global and may still hold the calls of the test before.
        hookCycles.clear();
        hookTicks.clear();
        Timer0SubClockHook = RecordHook;
    }
};

TEST_F(SubClock, CountsOncePer128OscillatorCyclesCarryingTheFraction) {
    // The numbers below hold only for these two rates: 128 x 1000000 / 32768 = 3906.25 CPU cycles
    // per count.
    ASSERT_EQ(Vtr("CLOCK"), 1000000u);
    ASSERT_EQ(Vtr("XTAL_B"), 32768u);
    uint64_t start = host().Cycles();
    Write(0x86, 0x07);  // oscillators A and B on, Timer 0 on the sub-clock
    EXPECT_EQ(Timer0SubClockSelect, 1);
    host().Advance(1000000);
    // 1 s of a 32768 Hz oscillator: 256 counts, 3906.25 cycles apart.
    ASSERT_EQ(hookCycles.size(), 256u);
    // Starting from the moment of the write puts the first gap under the same check as the others.
    uint64_t previous = start;
    for (uint64_t cycle : hookCycles) {
        uint64_t gap = cycle - previous;
        // The quarter cycle is carried along, so a gap is now and then one cycle longer.
        EXPECT_TRUE(gap == 3906 || gap == 3907) << gap;
        previous = cycle;
    }
    // Dropping the quarter at each count would add up to 64 cycles over 256 counts, far outside
    // the tolerance of 2.
    EXPECT_NEAR(double(hookCycles.back() - start), 256 * 3906.25, 2.0);
    for (int32_t tick : hookTicks) EXPECT_EQ(tick, 1);
    EXPECT_EQ(Timer0SubClockTick, 0);
}

TEST_F(SubClock, WithoutSclkt0CountsButDoesNotCallTimer0) {
    // Bit 2, which puts Timer 0 on the sub-clock, is clear; both oscillators run.
    Write(0x86, 0x03);
    // Time for about 25 counts, so an empty record is no accident.
    host().Advance(100000);
    EXPECT_TRUE(hookCycles.empty());
    EXPECT_NE(host().NextTimerDue(), UINT64_MAX);
    EXPECT_EQ(Timer0SubClockSelect, 0);
}

TEST_F(SubClock, DisablingStopsTheTimerAndEnablingResumesFromTheKeptTicks) {
    Write(0x86, 0x07);
    host().Advance(2000);  // about 65 of 128 oscillator cycles
    Write(0x86, 0x05);     // oscillator B off
    // UINT64_MAX means that no timer is armed.
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    host().Advance(100000);
    EXPECT_TRUE(hookCycles.empty());
    uint64_t resumed = host().Cycles();
    Write(0x86, 0x07);
    // About 63 oscillator cycles are left, some 1900 CPU cycles. One count fits into 4000 cycles,
    // and a second would need a further 3906.
    host().Advance(4000);
    ASSERT_EQ(hookCycles.size(), 1u);
    // The kept ticks shorten the first count; the dropped fraction is under one cycle.
    EXPECT_LT(hookCycles[0] - resumed, 3906u - 1000u);
}

TEST_F(SubClock, PowerDownCountsNothingAndArmsNoTimer) {
    Write(0x86, 0x07);
    host().Advance(1000);
    // Set before the event, so that the module already finds power-down active when it handles
    // ClockChanging.
    PowerDownActive = 1;
    BroadcastModuleEvent(ModuleEvent::ClockChanging);
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    host().Advance(50000);
    // Ending the clock change while power-down lasts must not make up for the time that passed.
    BroadcastModuleEvent(ModuleEvent::ClockChanged);
    EXPECT_TRUE(hookCycles.empty());
    // A global that the fixture does not restore; left at 1 it would stop the sub-clock in later
    // tests.
    PowerDownActive = 0;
}

TEST_F(SubClock, StoppedOscillatorOrCoreClockStopsCounting) {
    Write(0x86, 0x07);
    // A frequency of 0 has no period to compute, so the timer must be dropped rather than armed.
    SetVtr("XTAL_B", 0);
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    host().Advance(50000);
    EXPECT_TRUE(hookCycles.empty());

    SetVtr("XTAL_B", 32768);
    // Restoring the frequency is enough to arm the timer again, without another register write.
    EXPECT_NE(host().NextTimerDue(), UINT64_MAX);
    SetVtr("XTAL_A", 0);  // CLOCK 0
    EXPECT_EQ(Vtr("CLOCK"), 0u);
    // Written again with the clock at 0: even a request to run must not arm a timer when there are
    // no CPU cycles to count in.
    Write(0x86, 0x07);
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    host().Advance(50000);
    EXPECT_TRUE(hookCycles.empty());
}

}  // namespace
}  // namespace mavo
