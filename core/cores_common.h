// The engine shared by every CPU core and clock module.
//
// Each core variant is a table: its extra SFR and bit names, its reset values, its SFR and
// VTR watches, its VTR list, its start formula, its instruction times and its family
// callbacks. Every variant's PeripheralModule points at the shared buffers below; the
// variant's start event fills them before registration (one device is simulated at a time).
#pragma once

#include <cstdint>
#include <span>

#include "core/host_interface.h"
#include "core/instruction_times.h"

namespace mavo {

struct CoreSymbol {
    const char* Name;
    uint32_t Sfr;     // SFR number (extended numbers above FFh allowed)
    int8_t Bit = -1;  // bit number of a bit symbol, -1 for an SFR
};

struct CoreResetValue {
    uint32_t Sfr;
    uint16_t Mask;
    uint16_t Value;
};

struct CoreSfrWatch {
    void (*Callback)();
    uint32_t Sfr;
    uint8_t Mask;
};

struct CoreVtrWatch {
    VtrRecord* Vtr;
    void (*Callback)();
};

struct CoreVariant {
    std::span<const CoreSymbol> Symbols;  // beyond the core set
    std::span<const CoreResetValue> Reset;
    std::span<const CoreSfrWatch> Watches;
    VtrRecord* Vtrs;        // the module's VTR list
    VtrRecord* Oscillator;  // its primary oscillator record
    VtrRecord* Clock;       // its CLOCK record
    std::span<const CoreVtrWatch> VtrWatches;
    // CLOCK at start = oscillator x StartMultiplier / StartDivider (StartMultiplier 0: the
    // PLL factor the family's start hook set).
    uint32_t StartMultiplier;
    uint32_t StartDivider;
    const InstructionTimeTable* Times;
    void (*Start)();  // family constants; may be null
    void (*ResetCallback)();
};

// The variant selected by the last start.
extern const CoreVariant* ActiveCore;

int HandleCoreEvent(const CoreVariant& variant, int code);

template <const CoreVariant* V>
int CoreEvent(int code) {
    return HandleCoreEvent(*V, code);
}

// Buffers behind every core module (filled at start).
extern ResetRecord CoreResetRecord;
extern WatchRecord CoreWatchList[];
extern SfrDefinition CoreSymbolList[];

template <const CoreVariant* V>
constexpr PeripheralModule MakeCoreModule() {
    return {&CoreEvent<V>, &CoreResetRecord, CoreWatchList, V->Vtrs, nullptr, nullptr,
            CoreSymbolList, 0};
}

// The standard VTR watches: XTAL -> UpdateCoreClock, CLOCK -> RefuseClockWrite.
extern const CoreVtrWatch StandardVtrWatches[2];

// --- Register access for the family watches ----------------------------------------------

struct SfrValue {
    uint8_t Previous;
    uint8_t Current;
    bool Changed(uint8_t mask = 0xFF) const { return ((Previous ^ Current) & mask) != 0; }
};
// Previous and current value of the access in progress (both the value outside an access).
SfrValue ReadSfr(uint32_t sfr);
uint8_t CurrentSfr(uint32_t sfr);
// Writes the bits of `mask` only.
void WriteSfr(uint32_t sfr, uint8_t value, uint8_t mask = 0xFF);
// True when the access in progress touches the SFR within `mask`.
bool Accessing(uint32_t sfr, uint8_t mask = 0xFF);

struct WatchedRegister {
    uint32_t Sfr;
    uint8_t Mask;
};
// The clock watches' first test: false when the register being accessed is one of the group
// and did not change within its watched bits.
bool AccessedRegisterChanged(std::span<const WatchedRegister> group);

// Reset values of the active core, changed by the reset callbacks before the group is written.
void SetResetValue(uint32_t sfr, uint16_t value);
void SetResetBit(uint32_t sfr, uint8_t bit, bool set);
uint16_t ResetValueOf(uint32_t sfr);

// Prints the software reset banner and requests a CPU reset.
void RequestSoftwareReset();

// --- Behaviours shared by several families ----------------------------------------------

// AUXR1 bit 2 always reads 0.
void Auxr1Bit2Watch();
// AUXR bit 5 (M0): the MOVX instructions take 6 cycles when set, 2 when clear.
void AuxrMovxWatch();
// The plain reset of the 12-clock cores.
void TwelveClockReset();

// Per-unit divisors: a unit's divisor becomes `value` when its bit is set in X2 mode.
struct UnitBit {
    uint8_t Register;  // 0 the first clock register, 1 the second
    uint8_t Bit;
    uint32_t* Divisor;
    uint32_t* Divisor2 = nullptr;
};
void ApplyUnitBits(std::span<const UnitBit> bits, bool x2, uint8_t reg0, uint8_t reg1,
                   uint32_t value = 2);

}  // namespace mavo
