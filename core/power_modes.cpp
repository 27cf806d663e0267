// Idle and power down: the halt entry points, the PCON watches of the derivative families,
// the power-on flag and the low-voltage detection of the 1200 family.
#include "core/power_modes.h"

#include "core/aux_interrupts.h"
#include "core/interrupts.h"
#include "core/module_state.h"
#include "core/modules.h"

namespace mavo {

uint8_t PowerDownActive = 0;
uint8_t CpuHeldByPeripheral = 0;
void (*ClockSwitchbackHook)() = nullptr;
bool Timer2CaptureCompareBusy = false;

void EnterIdle() {
    // The flag goes up before the broadcast, so event handlers already find the CPU marked as
    // sleeping. PowerDownActive isn't touched, which is how idle and power down can be told apart.
    Services->Sleeping = 1;
    BroadcastModuleEvent(ModuleEvent::CpuHalted);
}

void LeaveIdle() {
    Services->Sleeping = 0;
    BroadcastModuleEvent(ModuleEvent::CpuResumed);
}

namespace {

// Each module hears the pair of events before the next module hears either.
void SendEventPair(int first, int second) {
    // Two calls of BroadcastModuleEvent would instead give every module the first event before any
    // got the second.
    if (!CurrentModules) return;
    for (PeripheralModule** m = CurrentModules; *m; ++m) {
        if ((*m)->Event) {
            (*m)->Event(first);
            (*m)->Event(second);
        }
    }
}

}  // namespace

void EnterPowerDown() {
    // Both flags are set before the first event, so a handler of CpuHalted can already see that
    // this halt is a power down and not idle.
    PowerDownActive = 1;
    Services->Sleeping = 1;
    SendEventPair(ModuleEvent::CpuHalted, ModuleEvent::PowerDownEntered);
}

void LeavePowerDown() {
    PowerDownActive = 0;
    Services->Sleeping = 0;
    SendEventPair(ModuleEvent::CpuResumed, ModuleEvent::PowerDownLeft);
}

namespace {

constexpr uint32_t kPcon = SfrAddress(0x87);

// Shared by the PCON watches and LowVoltageWatch. A watch that writes PCON itself, or whose events
// make a module write a watched register, could otherwise be entered again before it has finished.
bool gBusy = false;
uint16_t gPconResetValue = 0x10;  // PCON reset value of the modules with the power-on flag
uint32_t gResetCount = 0;
LateVtr gEwPin{"EW"};
LateVtr gAin6{"AIN6"};
LateVtr gAin7{"AIN7"};

struct PconBits {
    uint16_t previous, current;
};

// Both results are limited to bits 1..0, idle and power down, so callers can compare them with
// whole numbers: a PCON of 0x31 comes back as 1.
PconBits ReadPcon() {
    const SfrGroupEntry group[2] = {{kPcon, 0x03}, {0, 0}};
    uint16_t previous[2] = {}, current[2] = {};
    Services->ReadSFR(group, previous, current);
    return {previous[0], current[0]};
}

// The families without a simulated power down stop the run; only a reset continues.
void PowerDownStop() {
    static const char kBreak[] = "_break_ = 1\n";
    Services->ExecuteCommand(kBreak, sizeof(kBreak) - 1);
    Services->PrintText(
        "****************************************************\n"
        "*** Power Down Mode invoked. Continue with RESET ***\n"
        "****************************************************\n");
}

void StandardPconWatch() {
    if (gBusy) return;
    gBusy = true;
    const PconBits p = ReadPcon();
    // Idle needs the step from 0 to exactly 1. Writing 3 sets both bits and leads only to the stop
    // below, and writing 1 over 1 does nothing.
    if (p.previous == 0 && p.current == 1) EnterIdle();
    if (p.current & 0x02) PowerDownStop();
    gBusy = false;
}

void AducPconWatch() {
    if (gBusy) return;
    gBusy = true;
    const PconBits p = ReadPcon();
    // Only a step from 0 counts. A write of 3 enters power down, since the idle test wants exactly
    // 1; going from 1 to 2 has no effect.
    if (p.previous == 0) {
        if (p.current == 1) EnterIdle();
        else if (p.current & 0x02) EnterPowerDown();
    }
    gBusy = false;
}

// Idle of the 80C552 and 591: Timer 2's compare registers and the PWM outputs are cleared.
void IdleWithCompareClear(const PconBits& p) {
    // Only bit 0 has to rise here, whatever bit 1 does: 2 to 3 enters idle, where
    // StandardPconWatch would not, and after 0 to 3 the caller still runs the power-down stop.
    if (!(p.current & 0x01) || (p.previous & 0x01)) return;
    EnterIdle();
    const SfrGroupEntry group[] = {{SfrAddress(0xEC), 0xFF}, {SfrAddress(0xED), 0xFF}, {SfrAddress(0xFC), 0xFF},
                                   {SfrAddress(0xFD), 0xFF}, {0, 0}};
    const uint16_t zeros[] = {0, 0, 0, 0, 0};
    // The flag has to be up before the write and down right after it, or Timer 2 would also ignore
    // later writes by the program.
    Timer2CaptureCompareBusy = true;
    Services->WriteSFR(group, zeros);
    Timer2CaptureCompareBusy = false;
}

void Pcon552Watch() {
    if (gBusy) return;
    gBusy = true;
    PconBits p = ReadPcon();
    uint8_t ew = 0xFF;  // without the pin VTR the watchdog is not enabled by the pin
    if (gEwPin.Handle) Services->ReadVTR(gEwPin.Handle, &ew);
    if (!(ew & 0x01) && (p.current & 0x02)) {
        // The bit is taken back in the register and in the local copy; with the register alone the
        // stop below would still run. With EW low, a write of 3 thus ends as plain idle.
        WriteBits(kPcon, 0x02, 0);
        p.current &= ~0x02;
    }
    IdleWithCompareClear(p);
    if (p.current & 0x02) PowerDownStop();
    gBusy = false;
}

void Pcon591Watch() {
    if (gBusy) return;
    gBusy = true;
    PconBits p = ReadPcon();
    if ((p.current & 0x02) && (ReadBits(SfrAddress(0xA2), 0x10) & 0x10)) {
        WriteBits(kPcon, 0x02, 0);
        p.current &= ~0x02;
    }
    IdleWithCompareClear(p);
    if (p.current & 0x02) PowerDownStop();
    gBusy = false;
}

// --- Low-voltage detection of the 1200 family ------------------------------------------

VtrRecord g1200Vtrs[] = {{"DVDD", VtrType::Float, 0, nullptr, {.Float = 5.0f}},
                         {"AVDD", VtrType::Float, 0, nullptr, {.Float = 5.0f}},
                         {nullptr, 0, 0, nullptr, {}}};

float ReadVolts(VtrHandle handle) {
    float volts = 0;
    Services->ReadVTR(handle, &volts);
    return volts;
}

// True when the supply is below the threshold selected by `select`; 7 compares the
// external input with 1.2 V. A missing input VTR reports no low voltage.
bool BelowThreshold(unsigned select, VtrHandle supply, VtrHandle input) {
    static const float kThresholds[7] = {2.7f, 3.0f, 3.3f, 4.0f, 4.2f, 4.5f, 4.7f};
    // Handled before the table is indexed, which has entries only for 0 to 6.
    if (select == 7) return input && ReadVolts(input) < 1.2f;
    return supply && ReadVolts(supply) < kThresholds[select];
}

void LowVoltageWatch() {
    if (gBusy) return;
    gBusy = true;
    // Both flags are worked out afresh on each run, so a flag falls again once its supply is back
    // at the threshold or its detector is switched off.
    AuxInterruptFlags &= ~0x03;
    const uint16_t lvdcon = ReadBits(SfrAddress(0xE7), 0xFF);
    // The low half of LVDCON belongs to DVDD and the high half to AVDD, each with an enable bit
    // above a three-bit threshold number. LVDCON 0x0A enables the first with number 2, 3.3 V, so a
    // DVDD of 3.0 sets flag 0x01 while the initial 5.0 doesn't.
    if ((lvdcon & 0x08) && BelowThreshold(lvdcon & 7, g1200Vtrs[0].Handle, gAin6.Handle)) AuxInterruptFlags |= 0x01;
    if ((lvdcon & 0x80) && BelowThreshold((lvdcon >> 4) & 7, g1200Vtrs[1].Handle, gAin7.Handle))
        AuxInterruptFlags |= 0x02;
    RaiseAuxInterrupt();
    gBusy = false;
}

// --- Reset and events -------------------------------------------------------------------

// Power-on flag: it reads 1 after the first reset since load (also after the second with
// start option bit 1) and 0 after later ones.
void PowerReset() {
    // Clears the halt state without sending CpuResumed or PowerDownLeft; ResetAllModules clears
    // Sleeping after the callbacks.
    CpuHeldByPeripheral = 0;
    PowerDownActive = 0;
    const uint32_t clearAt = (StartRecord && (StartRecord->StartOptions & 0x02)) ? 2 : 1;
    // With option bit 1 clear, the first reset finds the count 0 and leaves 0x10; the second finds
    // 1 and sets 0, before ResetAllModules writes the value. With the bit set this happens one
    // reset later.
    if (gResetCount == clearAt) gPconResetValue = 0;
    ++gResetCount;
}

int PowerEvent(int) { return 1; }

int PofEvent(int code) {
    if (code == ModuleEvent::Start) gPconResetValue = 0x10;
    return 1;
}

int Power552Event(int code) {
    // Only the handle is wanted, since the pin is read when PCON is written; a null callback sets
    // no watch.
    if (code == ModuleEvent::StartComplete) AttachLateVtr(gEwPin, nullptr);
    return 1;
}

int Power1200Event(int code) {
    if (code == ModuleEvent::Start) {
        WakeUpEnableFilter = true;
    }
    // AIN6 and AIN7 are defined by another module, so they are looked up only after registration.
    // A write to either then runs the detection again.
    if (code == ModuleEvent::StartComplete) {
        AttachLateVtr(gAin6, LowVoltageWatch);
        AttachLateVtr(gAin7, LowVoltageWatch);
    }
    return 1;
}

const SfrGroupEntry kPconReset[] = {{kPcon, 0x0F}, {0, 0}};
uint16_t gPconZero[] = {0, 0};
ResetRecord gStandardReset{kPconReset, gPconZero, PowerReset};

// The mask takes in bit 4, the power-on flag, which the 0x0F of kPconReset leaves as it is.
const SfrGroupEntry kPofReset[] = {{kPcon, 0x1F}, {0, 0}};
// Points at the variable itself, not at a copy, so the value PowerReset has just chosen is the one
// written.
ResetRecord gPofReset{kPofReset, &gPconResetValue, PowerReset};

const SfrGroupEntry k1200Reset[] = {{kPcon, 0x3F}, {SfrAddress(0xC6), 0xFF}, {SfrAddress(0xF2), 0xFF},
                                    {SfrAddress(0xE7), 0xFF}, {0, 0}};
uint16_t g1200ResetValues[] = {0x30, 0, 0, 0, 0};
ResetRecord g1200Reset{k1200Reset, g1200ResetValues, PowerReset};

WatchRecord gStandardWatches[] = {SfrWatch(StandardPconWatch, 0x87, WatchAccess::Write, 0x03), WatchListEnd()};
WatchRecord gAducWatches[] = {SfrWatch(AducPconWatch, 0x87, WatchAccess::Write, 0x03), WatchListEnd()};
WatchRecord g552Watches[] = {SfrWatch(Pcon552Watch, 0x87, WatchAccess::Write, 0x03), WatchListEnd()};
WatchRecord g591Watches[] = {SfrWatch(Pcon591Watch, 0x87, WatchAccess::Write, 0x03), WatchListEnd()};
WatchRecord g1200Watches[] = {SfrWatch(StandardPconWatch, 0x87, WatchAccess::Write, 0x03),
                              SfrWatch(LowVoltageWatch, 0xE7, WatchAccess::Write),
                              VtrWatch(LowVoltageWatch, g1200Vtrs[0], WatchAccess::Write),
                              VtrWatch(LowVoltageWatch, g1200Vtrs[1], WatchAccess::Write), WatchListEnd()};

// Each module has symbol records of its own, even where the contents are equal, because
// AppendSymbols links the records through Next and one record can hold only one place in the
// chain.
SfrDefinition gPconSymbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition gPconPofSymbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition gPconNoneSymbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition gPconAducSymbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition gPcon552Symbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition gPcon591Symbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition gPconPconaSymbols[] = {SfrSymbol("PCON", 0x87), SfrSymbol("PCONA", 0xB5), SymbolListEnd()};
SfrDefinition gPcon251ASymbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition gPcon505Symbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition gPconS554Symbols[] = {SfrSymbol("PCON", 0x87), SymbolListEnd()};
SfrDefinition g1200Symbols[] = {SfrSymbol("PCON", 0x87),  SfrSymbol("EWU", 0xC6),    SfrSymbol("PDCON", 0xF1),
                                SfrSymbol("PASEL", 0xF2), SfrSymbol("LVDCON", 0xE7), SymbolListEnd()};

constexpr SfrBitLabel Bit(uint8_t sfr, uint16_t mask, const char* label) {
    return SfrBitLabel{SfrAddress(sfr), mask, 0, label};
}
constexpr SfrBitLabel NoBit() { return SfrBitLabel{0, 0, 0, nullptr}; }
constexpr InterruptSource SourceEnd() {
    InterruptSource s{};
    s.Vector = EndOfSources;
    return s;
}

InterruptSource g251ASources[] = {
    {nullptr, 0, 0x83, "Power Fail", Bit(0x8F, 0x04, "PFD"), Bit(0x8F, 0x01, "PFI"), Bit(0xB1, 0x80, "PFIE"),
     NoBit(), {0, 0}, 0, 0, SourceFlag::ModeDisables, {}},
    SourceEnd()};
InterruptSource g505Sources[] = {
    {nullptr, 0, 0x33, "High Priority Int.", NoBit(), Bit(0xD8, 0x10, "HPI"), Bit(0xD8, 0x20, "EHPI"), NoBit(),
     {0, 0}, 0, 0, SourceFlag::FixedLevel | 4, {}},
    SourceEnd()};
// Unlike the 505 and 1200 sources, this one names priority bits, bit 4 of 0xF8 and of 0xF7, in
// place of SourceFlag::FixedLevel.
InterruptSource gS554Sources[] = {
    {nullptr, 0, 0x4B, "Brown-out", NoBit(), Bit(0x87, 0x20, "BOF"), Bit(0xE8, 0x10, "EBO"), Bit(0xF8, 0x10, "Pri"),
     {SfrAddress(0xF7), 0x10}, 22, 0, 0, {}},
    SourceEnd()};
// The auxiliary sources of the low-voltage detectors: AISTAT bits with EICON.EAI as second enable.
InterruptSource g1200Sources[] = {
    {nullptr, 0, 0x33, "Analog Low V.", Bit(0xD8, 0x20, "EAI"), Bit(0xA7, 0x02, "ALVD"), Bit(0xA6, 0x02, "EALV"),
     NoBit(), {0, 0}, 30, 0, SourceFlag::ModeEnables | SourceFlag::FixedLevel | 4, {}},
    {nullptr, 0, 0x33, "Digital Low V.", Bit(0xD8, 0x20, "EAI"), Bit(0xA7, 0x01, "DLVD"), Bit(0xA6, 0x01, "EDLVB"),
     NoBit(), {0, 0}, 31, 0, SourceFlag::ModeEnables | SourceFlag::FixedLevel | 4, {}},
    SourceEnd()};

}  // namespace

// Field order: event, reset, watches, VTRs, sources, windows, symbols and the registered mark,
// which RegisterModules sets to 1.
PeripheralModule PowerStandard{PowerEvent, &gStandardReset, gStandardWatches, nullptr, nullptr, nullptr, gPconSymbols, 0};
PeripheralModule PowerPof{PofEvent, &gPofReset, gStandardWatches, nullptr, nullptr, nullptr, gPconPofSymbols, 0};
// Without watches a PCON write doesn't halt the CPU through this module; the register is still a
// symbol and its low four bits are still cleared at reset.
PeripheralModule PowerNone{PowerEvent, &gStandardReset, nullptr, nullptr, nullptr, nullptr, gPconNoneSymbols, 0};
PeripheralModule PowerAduc{PowerEvent, &gStandardReset, gAducWatches, nullptr, nullptr, nullptr, gPconAducSymbols, 0};
PeripheralModule PowerPcona{PowerEvent, &gStandardReset, gStandardWatches, nullptr, nullptr, nullptr, gPconPconaSymbols, 0};
PeripheralModule Power552{Power552Event, &gStandardReset, g552Watches, nullptr, nullptr, nullptr, gPcon552Symbols, 0};
PeripheralModule Power591{PowerEvent, &gStandardReset, g591Watches, nullptr, nullptr, nullptr, gPcon591Symbols, 0};
PeripheralModule Power251A{PowerEvent, &gStandardReset, gStandardWatches, nullptr, g251ASources, nullptr, gPcon251ASymbols, 0};
PeripheralModule Power1200{Power1200Event, &g1200Reset, g1200Watches, g1200Vtrs, g1200Sources, nullptr, g1200Symbols, 0};
PeripheralModule Power505{PowerEvent, &gStandardReset, gStandardWatches, nullptr, g505Sources, nullptr, gPcon505Symbols, 0};
PeripheralModule PowerS554{PowerEvent, &gStandardReset, gStandardWatches, nullptr, gS554Sources, nullptr, gPconS554Symbols, 0};

}  // namespace mavo
