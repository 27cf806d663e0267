// The clock model seen from inside: clock values, unit divisors and the module events
// around clock changes, with the core modules registered on the stand-in host.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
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
    int code;
    uint32_t divider;
    uint32_t clock;
};
std::vector<Seen> events;
int ProbeEvent(int code) {
    if (code == ModuleEvent::ClockChanging || code == ModuleEvent::ClockChanged)
        events.push_back({code, ClockDivider, CoreClockHz});
    return 1;
}
PeripheralModule Probe = {ProbeEvent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};

class ClockUnits : public ::testing::Test {
protected:
    void SetUp() override {
        Services = &host().Services();
        ui::SetMessageBoxSink([this](const ui::MessageBoxRequest& box) {
            boxes.push_back(box);
            return ui::Answer::Ok;
        });
    }
    void TearDown() override { ui::SetMessageBoxSink({}); }

    static host::Host& host() { return host::Host::Get(); }

    // Registers the device's modules as a start does, then resets the CPU once.
    void Start(std::vector<PeripheralModule*> device, uint32_t xtal = 12000000) {
        Services->XtalFrequency = xtal;
        list = std::move(device);
        list.push_back(&Probe);
        list.push_back(nullptr);
        CurrentModules = list.data();
        RegisterModules();
        BroadcastModuleEvent(ModuleEvent::StartComplete);
        Reset();
    }
    void Reset() {
        ResetAllModules(1);
        events.clear();
    }
    void Write(uint32_t sfr, uint8_t value) {
        host().WriteSfr(sfr, value, 0xFF, host::Accessor::Program);
    }
    uint8_t Read(uint32_t sfr) { return host().PeekSfr(sfr); }
    VtrHandle Handle(const std::string& name) {
        VtrHandle handle = host().FindVtr(name);
        EXPECT_NE(handle, nullptr) << name;
        return handle;
    }
    uint32_t Vtr(const std::string& name) { return uint32_t(host().ReadVtrNumber(Handle(name))); }
    void SetVtr(const std::string& name, double value) { host().WriteVtrNumber(Handle(name), value); }
    std::vector<int> Codes() {
        std::vector<int> codes;
        for (const Seen& seen : events) codes.push_back(seen.code);
        return codes;
    }

    std::vector<PeripheralModule*> list;
    std::vector<ui::MessageBoxRequest> boxes;
};

const std::vector<int> ChangingThenChanged = {ModuleEvent::ClockChanging, ModuleEvent::ClockChanged};

TEST_F(ClockUnits, OscillatorWriteChangesClockWithoutEvents) {
    Start({&CoreStandard});
    EXPECT_EQ(Vtr("CLOCK"), 1000000u);
    SetVtr("XTAL", 24000000);
    EXPECT_EQ(Vtr("CLOCK"), 2000000u);
    EXPECT_EQ(CoreClockHz, 2000000u);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ClockUnits, PerUnitX2WriteRunsTheProtocolAroundTheChange) {
    Start({&Core51RD2});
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
    ASSERT_EQ(WatchdogClockDivisor, 2u);
    Reset();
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
    const char* name;
    PeripheralModule* core;
    uint32_t sfr;
    uint32_t xtal;
};
void PrintTo(const SameValueCase& c, std::ostream* os) { *os << c.name; }
class SameValueWrite : public ClockUnits, public ::testing::WithParamInterface<SameValueCase> {};

TEST_P(SameValueWrite, SendsNoEvents) {
    const SameValueCase& c = GetParam();
    Start({c.core}, c.xtal);
    uint32_t divider = ClockDivider, clock = Vtr("CLOCK");
    Write(c.sfr, Read(c.sfr));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ClockDivider, divider);
    EXPECT_EQ(Vtr("CLOCK"), clock);
}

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
    EXPECT_EQ(Vtr("CLOCK"), 48000000u);
}

TEST_F(ClockUnits, ClockSaturatesAt32Bits) {
    Start({&CoreAD842});
    Write(0xD7, 0x50);  // CD = 0: 12 MHz x 512 per cycle exceeds 32 bits
    EXPECT_EQ(Vtr("CLOCK"), UINT32_MAX);
    EXPECT_EQ(CoreClockHz, UINT32_MAX);
}

// A family with its own oscillator records reports through the standard handles.
struct OwnRecordsCase {
    const char* name;
    PeripheralModule* core;
    const char* oscillator;
};
void PrintTo(const OwnRecordsCase& c, std::ostream* os) { *os << c.name; }
class OwnRecords : public ClockUnits, public ::testing::WithParamInterface<OwnRecordsCase> {};

TEST_P(OwnRecords, PublishActiveOscillatorAtStartComplete) {
    const OwnRecordsCase& c = GetParam();
    Start({c.core}, 11059200);
    EXPECT_EQ(ActiveOscillator, Handle(c.oscillator));
    EXPECT_EQ(ClockVtr, Handle("CLOCK"));
    EXPECT_EQ(OscillatorHz(), 11059200u);
    SetVtr(c.oscillator, 22118400);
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
    EXPECT_EQ(ActiveOscillator, Handle("EXTCLK"));
    EXPECT_EQ(Vtr("CLOCK"), 16777216u / 96);
    Write(0x9C, 0x00);
    EXPECT_EQ(Vtr("CLOCK"), 32768u * 512 / 96);
}

// --- Sub-clock of Timer 0 ----------------------------------------------------------------

std::vector<uint64_t> hookCycles;
std::vector<int32_t> hookTicks;
void RecordHook() {
    hookCycles.push_back(Services->CycleCount);
    hookTicks.push_back(Timer0SubClockTick);
}

class SubClock : public ClockUnits {
protected:
    void SetUp() override {
        ClockUnits::SetUp();
        Start({&Core51IC2, &SubClockIc2});
        hookCycles.clear();
        hookTicks.clear();
        Timer0SubClockHook = RecordHook;
    }
};

TEST_F(SubClock, CountsOncePer128OscillatorCyclesCarryingTheFraction) {
    ASSERT_EQ(Vtr("CLOCK"), 1000000u);
    ASSERT_EQ(Vtr("XTAL_B"), 32768u);
    uint64_t start = host().Cycles();
    Write(0x86, 0x07);  // oscillators A and B on, Timer 0 on the sub-clock
    EXPECT_EQ(Timer0SubClockSelect, 1);
    host().Advance(1000000);
    // 1 s of a 32768 Hz oscillator: 256 counts, 3906.25 cycles apart.
    ASSERT_EQ(hookCycles.size(), 256u);
    uint64_t previous = start;
    for (uint64_t cycle : hookCycles) {
        uint64_t gap = cycle - previous;
        EXPECT_TRUE(gap == 3906 || gap == 3907) << gap;
        previous = cycle;
    }
    EXPECT_NEAR(double(hookCycles.back() - start), 256 * 3906.25, 2.0);
    for (int32_t tick : hookTicks) EXPECT_EQ(tick, 1);
    EXPECT_EQ(Timer0SubClockTick, 0);
}

TEST_F(SubClock, WithoutSclkt0CountsButDoesNotCallTimer0) {
    Write(0x86, 0x03);
    host().Advance(100000);
    EXPECT_TRUE(hookCycles.empty());
    EXPECT_NE(host().NextTimerDue(), UINT64_MAX);
    EXPECT_EQ(Timer0SubClockSelect, 0);
}

TEST_F(SubClock, DisablingStopsTheTimerAndEnablingResumesFromTheKeptTicks) {
    Write(0x86, 0x07);
    host().Advance(2000);  // about 65 of 128 oscillator cycles
    Write(0x86, 0x05);     // oscillator B off
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    host().Advance(100000);
    EXPECT_TRUE(hookCycles.empty());
    uint64_t resumed = host().Cycles();
    Write(0x86, 0x07);
    host().Advance(4000);
    ASSERT_EQ(hookCycles.size(), 1u);
    // The kept ticks shorten the first count; the dropped fraction is under one cycle.
    EXPECT_LT(hookCycles[0] - resumed, 3906u - 1000u);
}

TEST_F(SubClock, PowerDownCountsNothingAndArmsNoTimer) {
    Write(0x86, 0x07);
    host().Advance(1000);
    PowerDownActive = 1;
    BroadcastModuleEvent(ModuleEvent::ClockChanging);
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    host().Advance(50000);
    BroadcastModuleEvent(ModuleEvent::ClockChanged);
    EXPECT_TRUE(hookCycles.empty());
    PowerDownActive = 0;
}

TEST_F(SubClock, StoppedOscillatorOrCoreClockStopsCounting) {
    Write(0x86, 0x07);
    SetVtr("XTAL_B", 0);
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    host().Advance(50000);
    EXPECT_TRUE(hookCycles.empty());

    SetVtr("XTAL_B", 32768);
    EXPECT_NE(host().NextTimerDue(), UINT64_MAX);
    SetVtr("XTAL_A", 0);  // CLOCK 0
    EXPECT_EQ(Vtr("CLOCK"), 0u);
    Write(0x86, 0x07);
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    host().Advance(50000);
    EXPECT_TRUE(hookCycles.empty());
}

}  // namespace
}  // namespace mavo
