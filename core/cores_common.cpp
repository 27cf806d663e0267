/*
 * Turns the table of one CPU core into the buffers that all core modules share, and gives the
 * family watches their access to registers. The start event selects the variant, refills the
 * symbol, reset and watch lists, runs the family's start hook and then works out the first CLOCK
 * value. The reset callback is reached through ActiveCore, and it edits the reset values by
 * register address. Register reads and writes go through Services as one-entry groups and fall
 * back to zero or to no action when the service is absent.
 */
#include "core/cores_common.h"

#include "core/clock.h"
#include "core/module_state.h"
#include "core/modules.h"

namespace mavo {

namespace {

constexpr int SymbolCapacity = 64;
constexpr int ResetCapacity = 24;
constexpr int WatchCapacity = 24;

// SP, DPL, DPH, PSW, ACC, A, B and the PSW bits: on every core.
constexpr CoreSymbol CoreSet[] = {
    {"SP", 0x81},     {"DPL", 0x82},    {"DPH", 0x83},    {"PSW", 0xD0},    {"ACC", 0xE0},
    {"A", 0xE0},      {"B", 0xF0},      {"CY", 0xD0, 7},  {"AC", 0xD0, 6},  {"F0", 0xD0, 5},
    {"RS1", 0xD0, 4}, {"RS0", 0xD0, 3}, {"OV", 0xD0, 2},  {"F1", 0xD0, 1},  {"P", 0xD0, 0},
};

// Entry i here and resetValues[i] belong together. The extra slot holds the zero address that ends
// the list.
SfrGroupEntry resetGroup[ResetCapacity + 1];
uint16_t resetValues[ResetCapacity + 1];

void CoreReset() {
    if (ActiveCore && ActiveCore->ResetCallback) ActiveCore->ResetCallback();
}

SfrDefinition MakeSymbol(const CoreSymbol& symbol) {
    return symbol.Bit < 0 ? SfrSymbol(symbol.Name, symbol.Sfr)
                          : BitSymbol(symbol.Name, symbol.Sfr, uint16_t(symbol.Bit));
}

// Fills the shared lists from the variant. The tables are static data of known size; an
// overlong table is cut at the capacity rather than written past it.
void FillLists(const CoreVariant& variant) {
    int n = 0;
    // The 15 core symbols go in without a capacity check, which leaves 49 places for the variant.
    for (const CoreSymbol& symbol : CoreSet) CoreSymbolList[n++] = MakeSymbol(symbol);
    for (const CoreSymbol& symbol : variant.Symbols)
        if (n < SymbolCapacity) CoreSymbolList[n++] = MakeSymbol(symbol);
    CoreSymbolList[n] = SymbolListEnd();

    n = 0;
    for (const CoreResetValue& entry : variant.Reset) {
        if (n == ResetCapacity) break;
        resetGroup[n] = {SfrAddress(entry.Sfr), entry.Mask};
        resetValues[n++] = entry.Value;
    }
    // Ends the list even when a shorter table replaces a longer one, so leftover entries behind it
    // are not found.
    resetGroup[n] = {0, 0};
    resetValues[n] = 0;

    n = 0;
    for (const CoreSfrWatch& watch : variant.Watches)
        if (n < WatchCapacity)
            CoreWatchList[n++] = SfrWatch(watch.Callback, SfrAddress(watch.Sfr),
                                          WatchAccess::Write, watch.Mask);
    // VTR watches share the 24 places with the SFR watches and take what those leave.
    for (const CoreVtrWatch& watch : variant.VtrWatches)
        if (n < WatchCapacity)
            CoreWatchList[n++] = VtrWatch(watch.Callback, *watch.Vtr, WatchAccess::Write);
    CoreWatchList[n] = WatchListEnd();
}

int ResetIndex(uint32_t sfr) {
    for (int i = 0; resetGroup[i].Address; ++i)
        if (resetGroup[i].Address == SfrAddress(sfr)) return i;
    return -1;
}

uint32_t Saturate(uint64_t value) { return value > UINT32_MAX ? UINT32_MAX : uint32_t(value); }

}  // namespace

const CoreVariant* ActiveCore = nullptr;

ResetRecord CoreResetRecord = {resetGroup, resetValues, CoreReset};
WatchRecord CoreWatchList[WatchCapacity + 1];
SfrDefinition CoreSymbolList[SymbolCapacity + 1];

const CoreVtrWatch StandardVtrWatches[2] = {
    {&StandardClockVtrs[0], UpdateCoreClock},
    {&StandardClockVtrs[1], RefuseClockWrite},
};

int HandleCoreEvent(const CoreVariant& variant, int code) {
    // Start and Stop answer 1, and every other event answers 0.
    switch (code) {
    case ModuleEvent::Stop: return 1;
    case ModuleEvent::Start: {
        ActiveCore = &variant;
        FillLists(variant);
        if (variant.Start) variant.Start();
        uint64_t frequency = Services ? Services->XtalFrequency : 0;
        // Read after the start hook, because the hook may set PllMultiplier.
        uint64_t multiplier = variant.StartMultiplier ? variant.StartMultiplier : PllMultiplier;
        uint64_t divider = variant.StartDivider ? variant.StartDivider : 1;
        // The product is formed in 64 bits before dividing: 12,000,000 x 1 / 12 gives 1,000,000.
        CoreClockHz = Saturate(frequency * multiplier / divider);
        variant.Oscillator->Initial.Dword = uint32_t(frequency);
        variant.Clock->Initial.Dword = CoreClockHz;
        if (variant.Times) LoadInstructionTimes(*variant.Times);
        return 1;
    }
    case ModuleEvent::StartComplete:
        // A family with its own VTR records publishes them through the standard handles.
        if (variant.Vtrs != StandardClockVtrs) {
            ActiveOscillator = variant.Oscillator->Handle;
            ClockVtr = variant.Clock->Handle;
        }
        return 0;
    default: return 0;
    }
}

// --- Register access -----------------------------------------------------------------------

SfrValue ReadSfr(uint32_t sfr) {
    SfrGroupEntry group[2] = {{SfrAddress(sfr), 0xFF}, {0, 0}};
    // Zeroed so that a missing read service yields 0 for both values.
    uint16_t previous[2] = {}, current[2] = {};
    if (Services && Services->ReadSFR) Services->ReadSFR(group, previous, current);
    return {uint8_t(previous[0]), uint8_t(current[0])};
}

uint8_t CurrentSfr(uint32_t sfr) { return ReadSfr(sfr).Current; }

void WriteSfr(uint32_t sfr, uint8_t value, uint8_t mask) {
    SfrGroupEntry group[2] = {{SfrAddress(sfr), mask}, {0, 0}};
    uint16_t values[2] = {value, 0};
    if (Services && Services->WriteSFR) Services->WriteSFR(group, values);
}

bool Accessing(uint32_t sfr, uint8_t mask) {
    return Services && Services->IsCurrentAccess &&
           Services->IsCurrentAccess(SfrAddress(sfr), mask) != 0;
}

bool AccessedRegisterChanged(std::span<const WatchedRegister> group) {
    // The first group register touched by the access decides alone. If the access touches none of
    // them, the result is true and the caller recalculates.
    for (const WatchedRegister& reg : group)
        if (Accessing(reg.Sfr, reg.Mask)) return ReadSfr(reg.Sfr).Changed(reg.Mask);
    return true;
}

void SetResetValue(uint32_t sfr, uint16_t value) {
    int i = ResetIndex(sfr);
    // A register missing from the variant's reset table is skipped silently, so a callback can
    // only change listed registers.
    if (i >= 0) resetValues[i] = value;
}

void SetResetBit(uint32_t sfr, uint8_t bit, bool set) {
    int i = ResetIndex(sfr);
    if (i < 0) return;
    if (set)
        resetValues[i] = uint16_t(resetValues[i] | (1u << bit));
    else
        resetValues[i] = uint16_t(resetValues[i] & ~(1u << bit));
}

// Returns 0 for an unlisted register too, so 0 does not prove that the register is listed.
uint16_t ResetValueOf(uint32_t sfr) {
    int i = ResetIndex(sfr);
    return i >= 0 ? resetValues[i] : 0;
}

void RequestSoftwareReset() {
    if (!Services) return;
    if (Services->PrintText)
        Services->PrintText("*******************************\n*** Software Reset invoked. ***\n"
                            "*******************************\n");
    // OR keeps the other host flags. The request is made even if no text can be printed.
    Services->Flags |= HostFlag::ResetRequest;
}

// --- Shared behaviours -----------------------------------------------------------------------

void Auxr1Bit2Watch() {
    static bool busy = false;
    // The write below hits the watched bit itself; the flag ends a nested call at once.
    if (busy || ResetInProgress) return;
    busy = true;
    WriteSfr(0xA2, 0x00, 0x04);
    busy = false;
}

void AuxrMovxWatch() { SetMovxTimes((CurrentSfr(0x8E) & 0x20) ? 6 : 2); }

void TwelveClockReset() {
    ClockMultiplier = 1;
    ClockDivider = 12;
    UpdateCoreClock();
}

void ApplyUnitBits(std::span<const UnitBit> bits, bool x2, uint8_t reg0, uint8_t reg1,
                   uint32_t value) {
    // Every listed divisor is written, so a cleared bit or leaving X2 mode restores 1. With x2
    // set, reg0 = 0x03 and value 2, a unit on bit 1 gets 2 and one on bit 2 gets 1.
    for (const UnitBit& unit : bits) {
        uint8_t reg = unit.Register ? reg1 : reg0;
        uint32_t divisor = (x2 && (reg & (1u << unit.Bit))) ? value : 1;
        *unit.Divisor = divisor;
        if (unit.Divisor2) *unit.Divisor2 = divisor;
    }
}

}  // namespace mavo
