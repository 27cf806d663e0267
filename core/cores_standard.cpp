// The 12-clock cores and those that switch to six clocks per machine cycle (X2), globally
// or per peripheral unit, with the auxiliary-register behaviours they share.
#include "core/clock.h"
#include "core/cores.h"
#include "core/cores_common.h"
#include "core/module_state.h"
#include "core/modules.h"

namespace mavo {

namespace {

constexpr uint32_t Ckcon = 0x8F;
constexpr uint32_t Ckcon1 = 0x9F;  // second clock register of the 51AC3 family
constexpr uint32_t Auxr = 0x8E;
constexpr uint32_t Auxr1 = 0xA2;

// The X2-option cores have their own records: XTAL, CLOCK and the X2 configuration byte.
VtrRecord X2OptionVtrs[] = {
    {"XTAL", VtrType::Uint32, 0, nullptr, {.Dword = 12000000}},
    {"CLOCK", VtrType::Uint32, 0, nullptr, {.Dword = 1000000}},
    {"X2", VtrType::Byte, 0, nullptr, {.Byte = 0}},
    {nullptr, 0, 0, nullptr, {}},
};
const CoreVtrWatch X2OptionVtrWatches[] = {
    {&X2OptionVtrs[0], UpdateCoreClock},
    {&X2OptionVtrs[1], RefuseClockWrite},
};

// Unit bits of the one-register form (CKCON).
const UnitBit OneRegisterUnits[] = {
    {0, 1, &Timer0ClockDivisor},     {0, 2, &Timer1ClockDivisor},
    {0, 3, &Timer2ClockDivisor, &Timer2BaudClockDivisor},
    {0, 4, &Serial0ClockDivisor},    {0, 5, &PcaClockDivisor},
    {0, 6, &WatchdogClockDivisor},   {0, 7, &CanClockDivisor, &I2cClockDivisor},
};
// Two-register form (CKCON0, CKCON1): bit 7 clocks the CAN only, CKCON1 bit 0 the SPI.
const UnitBit TwoRegisterUnits[] = {
    {0, 1, &Timer0ClockDivisor},     {0, 2, &Timer1ClockDivisor},
    {0, 3, &Timer2ClockDivisor, &Timer2BaudClockDivisor},
    {0, 4, &Serial0ClockDivisor},    {0, 5, &PcaClockDivisor},
    {0, 6, &WatchdogClockDivisor},   {0, 7, &CanClockDivisor},
    {1, 0, &SpiClockDivisor},
};

// --- Watches -----------------------------------------------------------------------------

// CKCON/CLKREG bit 0: six clocks per cycle for every unit.
void GlobalX2Watch() {
    if (ResetInProgress || !ReadSfr(Ckcon).Changed(0x01)) return;
    BeginClockChange();
    ClockDivider = (X2Latched || (CurrentSfr(Ckcon) & 0x01)) ? 6 : 12;
    EndClockChange();
}

// CKCON, one-register form: a set unit bit keeps that unit at the 12-clock rate in X2 mode.
void PerUnitX2Watch() {
    if (ResetInProgress) return;
    SfrValue ckcon = ReadSfr(Ckcon);
    if (!ckcon.Changed()) return;
    BeginClockChange();
    bool x2 = X2Latched || (ckcon.Current & 0x01);
    ClockDivider = x2 ? 6 : 12;
    ApplyUnitBits(OneRegisterUnits, x2, ckcon.Current, 0);
    EndClockChange();
}

void TwoRegisterX2Watch() {
    static constexpr WatchedRegister group[] = {{Ckcon, 0xFF}, {Ckcon1, 0x01}};
    if (ResetInProgress || !AccessedRegisterChanged(group)) return;
    BeginClockChange();
    uint8_t ckcon0 = CurrentSfr(Ckcon);
    bool x2 = ckcon0 & 0x01;
    ClockDivider = x2 ? 6 : 12;
    ApplyUnitBits(TwoRegisterUnits, x2, ckcon0, CurrentSfr(Ckcon1));
    EndClockChange();
}

// AUXR1 bit 5 of the 80C554/80C591: software reset.
void SoftwareResetWatch() {
    if (ResetInProgress) return;
    if (CurrentSfr(Auxr1) & 0x20) RequestSoftwareReset();
}

// --- Starts and resets ---------------------------------------------------------------------

void X2StartsClear() { X2OptionVtrs[2].Initial.Byte = 0; }
void X2StartsSet() { X2OptionVtrs[2].Initial.Byte = 1; }

// Unit divisors of the X2 families go back to their 12-clock values at reset, with CKCON.
void ResetUnitDivisors() {
    ApplyUnitBits(TwoRegisterUnits, false, 0, 0);
    I2cClockDivisor = 1;
}

void PlainTwelveClockReset() {
    ResetUnitDivisors();
    TwelveClockReset();
}

void SixClockReset() {
    ClockDivider = 6;
    UpdateCoreClock();
}

void Reset591() {
    ClockDivider = 6;
    I2cClockDivisor = 2;
    UpdateCoreClock();
}

void X2LatchReset() {
    VtrValue value{};
    if (X2OptionVtrs[2].Handle && Services && Services->ReadVTR)
        Services->ReadVTR(X2OptionVtrs[2].Handle, &value);
    X2Latched = value.Byte;
    ResetUnitDivisors();
    ClockDivider = X2Latched ? 6 : 12;
    UpdateCoreClock();
}

// The flash hardware byte: bit 7 clear starts in X2 mode, bit 6 clear sets AUXR1 bit 5.
void HardwareByteReset() {
    ClockMultiplier = 1;
    uint8_t hwb = ReadHardwareByte();
    bool x2 = !(hwb & 0x80);
    SetResetBit(Ckcon, 0, x2);
    ClockDivider = x2 ? 6 : 12;
    SetResetBit(Auxr1, 5, !(hwb & 0x40));
    ResetUnitDivisors();
    UpdateCoreClock();
}

// --- Variant tables ---------------------------------------------------------------------------

constexpr CoreSfrWatch Auxr1Bit2 = {Auxr1Bit2Watch, Auxr1, 0x04};
constexpr CoreSfrWatch AuxrMovx = {AuxrMovxWatch, Auxr, 0x20};

constexpr CoreSymbol AuxrPair[] = {{"AUXR", Auxr}, {"AUXR1", Auxr1}};
constexpr CoreSymbol CkconAuxr[] = {{"CKCON", Ckcon}, {"AUXR", Auxr}, {"AUXR1", Auxr1}};
constexpr CoreSymbol CkconAuxr1[] = {{"CKCON", Ckcon}, {"AUXR1", Auxr1}};
constexpr CoreSymbol Symbols8253[] = {{"DP0L", 0x82}, {"DP0H", 0x83}, {"DP1L", 0x84},
                                      {"DP1H", 0x85}, {"AUXR", Auxr}, {"CLKREG", Ckcon}};
constexpr CoreSymbol Symbols51AC3[] = {{"CKCON0", Ckcon}, {"CKCON1", Ckcon1},
                                       {"AUXR", Auxr}, {"AUXR1", Auxr1}};
constexpr CoreSymbol Symbols51M[] = {{"AUXR", Auxr},   {"AUXR1", Auxr1}, {"MXCON", 0x1FF},
                                     {"EPH", 0x1FE},   {"EPM", 0x1FD},   {"EPL", 0x1FC},
                                     {"SPE", 0x1FB}};
constexpr CoreSymbol DualDptr[] = {{"DP0L", 0x82}, {"DP0H", 0x83}, {"DP1L", 0x84},
                                   {"DP1H", 0x85}};
constexpr CoreSymbol DualDptrAuxr[] = {{"DP0L", 0x82}, {"DP0H", 0x83}, {"DP1L", 0x84},
                                       {"DP1H", 0x85}, {"AUXR", Auxr}, {"AUXR1", Auxr1}};
constexpr CoreSymbol SymbolsAD812[] = {{"DPP", 0x84}};

constexpr CoreResetValue Reset51RPlus[] = {{Auxr, 0x03, 0}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue ResetCkconAuxr[] = {{Ckcon, 0xFF, 0}, {Auxr, 0xFF, 0}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue Reset8253[] = {{0x84, 0xFF, 0}, {0x85, 0xFF, 0}, {Auxr, 0xFF, 0},
                                        {Ckcon, 0xFF, 0}};
constexpr CoreResetValue ResetX2Ckcon[] = {{Ckcon, 0xFF, 0}, {Auxr, 0x03, 0}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue ResetS554[] = {{Auxr, 0x03, 0}, {Auxr1, 0x0D, 0}};
constexpr CoreResetValue Reset51R2H[] = {{Auxr, 0x03, 0}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue Reset51RD2[] = {{Ckcon, 0xFF, 0}, {Auxr, 0xFF, 0x08}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue Reset51XC[] = {{Ckcon, 0xFF, 0}, {Auxr, 0xFF, 0x0C}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue Reset51XC2[] = {{Ckcon, 0xFF, 0}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue Reset51AC3[] = {{Ckcon, 0xFF, 0}, {Ckcon1, 0x01, 0}, {Auxr, 0xFF, 0x14},
                                         {Auxr1, 0xFF, 0}};
constexpr CoreResetValue Reset554[] = {{Auxr, 0x07, 0x06}, {Auxr1, 0xFD, 0}};
constexpr CoreResetValue Reset51M[] = {{Auxr, 0xFF, 0},  {Auxr1, 0xFF, 0}, {0x1FF, 0xFF, 0},
                                       {0x1FE, 0xFF, 0}, {0x1FD, 0xFF, 0}, {0x1FC, 0xFF, 0},
                                       {0x1FB, 0xFF, 0}};
constexpr CoreResetValue ResetDualDptr[] = {{0x84, 0xFF, 0}, {0x85, 0xFF, 0}};
constexpr CoreResetValue ResetDualDptrAuxr[] = {{0x84, 0xFF, 0}, {0x85, 0xFF, 0},
                                                {Auxr, 0xFF, 0}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue ResetAD812[] = {{0x84, 0xFF, 0}};

constexpr CoreSfrWatch WatchAuxr1[] = {Auxr1Bit2};
constexpr CoreSfrWatch WatchGlobalX2[] = {{GlobalX2Watch, Ckcon, 0x01}, Auxr1Bit2};
constexpr CoreSfrWatch WatchPerUnitX2[] = {{PerUnitX2Watch, Ckcon, 0xFF}, Auxr1Bit2};
constexpr CoreSfrWatch WatchPerUnitMovx[] = {{PerUnitX2Watch, Ckcon, 0xFF}, AuxrMovx, Auxr1Bit2};
constexpr CoreSfrWatch Watch51AC3[] = {{TwoRegisterX2Watch, Ckcon, 0xFF},
                                       {TwoRegisterX2Watch, Ckcon1, 0x01}, AuxrMovx, Auxr1Bit2};
constexpr CoreSfrWatch Watch554[] = {{SoftwareResetWatch, Auxr1, 0x20}, Auxr1Bit2};

// A core on the standard XTAL/CLOCK pair with the standard times.
constexpr CoreVariant Standard(std::span<const CoreSymbol> symbols,
                               std::span<const CoreResetValue> reset,
                               std::span<const CoreSfrWatch> watches, void (*resetCallback)(),
                               uint32_t startDivider = 12) {
    return {symbols,      reset, watches, StandardClockVtrs, &StandardClockVtrs[0],
            &StandardClockVtrs[1], StandardVtrWatches, 1, startDivider,
            &StandardInstructionTimes, nullptr, resetCallback};
}

// An X2-option core on its own records.
constexpr CoreVariant X2Option(std::span<const CoreSymbol> symbols,
                               std::span<const CoreResetValue> reset,
                               std::span<const CoreSfrWatch> watches, void (*start)()) {
    return {symbols, reset, watches, X2OptionVtrs, &X2OptionVtrs[0], &X2OptionVtrs[1],
            X2OptionVtrWatches, 1, 12, &StandardInstructionTimes, start, X2LatchReset};
}

constexpr CoreVariant VStandard = Standard({}, {}, {}, PlainTwelveClockReset);
constexpr CoreVariant V51RPlus = Standard(AuxrPair, Reset51RPlus, WatchAuxr1, PlainTwelveClockReset);
constexpr CoreVariant VGlobalX2 = Standard(CkconAuxr, ResetCkconAuxr, WatchGlobalX2, PlainTwelveClockReset);
constexpr CoreVariant V8253 = Standard(Symbols8253, Reset8253, WatchGlobalX2, PlainTwelveClockReset);
constexpr CoreVariant V52X2 = X2Option(CkconAuxr, ResetX2Ckcon, WatchGlobalX2, X2StartsClear);
constexpr CoreVariant V51R2 = X2Option(CkconAuxr, ResetX2Ckcon, WatchPerUnitX2, X2StartsClear);
constexpr CoreVariant VS554R = X2Option(AuxrPair, ResetS554, WatchAuxr1, X2StartsClear);
constexpr CoreVariant V51R2H = X2Option(AuxrPair, Reset51R2H, WatchAuxr1, X2StartsSet);
constexpr CoreVariant V660 = X2Option(CkconAuxr, ResetCkconAuxr, WatchGlobalX2, X2StartsSet);
constexpr CoreVariant V51RD2 = Standard(CkconAuxr, Reset51RD2, WatchPerUnitMovx, PlainTwelveClockReset);
constexpr CoreVariant V51XC = Standard(CkconAuxr, Reset51XC, WatchPerUnitMovx, HardwareByteReset);
constexpr CoreVariant V51XC2 = Standard(CkconAuxr1, Reset51XC2, WatchPerUnitX2, HardwareByteReset);
constexpr CoreVariant V51AC3 = Standard(Symbols51AC3, Reset51AC3, Watch51AC3, HardwareByteReset);
constexpr CoreVariant VS554 = Standard(AuxrPair, ResetS554, WatchAuxr1, PlainTwelveClockReset);
constexpr CoreVariant V554 = Standard(AuxrPair, Reset554, Watch554, PlainTwelveClockReset);
constexpr CoreVariant V591 = Standard(AuxrPair, Reset554, Watch554, Reset591);
constexpr CoreVariant V51M = Standard(Symbols51M, Reset51M, WatchAuxr1, SixClockReset, 6);
constexpr CoreVariant VSP35 = Standard({}, {}, {}, SixClockReset, 6);
constexpr CoreVariant VAT53 = Standard(DualDptr, ResetDualDptr, {}, PlainTwelveClockReset);
constexpr CoreVariant VAT51 = Standard(DualDptrAuxr, ResetDualDptrAuxr, {}, PlainTwelveClockReset);
constexpr CoreVariant VAD812 = Standard(SymbolsAD812, ResetAD812, {}, PlainTwelveClockReset);

}  // namespace

PeripheralModule CoreStandard = MakeCoreModule<&VStandard>();
PeripheralModule Core51RPlus = MakeCoreModule<&V51RPlus>();
PeripheralModule CoreGlobalX2 = MakeCoreModule<&VGlobalX2>();
PeripheralModule Core8253 = MakeCoreModule<&V8253>();
PeripheralModule Core52X2 = MakeCoreModule<&V52X2>();
PeripheralModule Core51R2 = MakeCoreModule<&V51R2>();
PeripheralModule CoreS554R = MakeCoreModule<&VS554R>();
PeripheralModule Core51R2H = MakeCoreModule<&V51R2H>();
PeripheralModule Core660 = MakeCoreModule<&V660>();
PeripheralModule Core51RD2 = MakeCoreModule<&V51RD2>();
PeripheralModule Core51XC = MakeCoreModule<&V51XC>();
PeripheralModule Core51XC2 = MakeCoreModule<&V51XC2>();
PeripheralModule Core51AC3 = MakeCoreModule<&V51AC3>();
PeripheralModule CoreS554 = MakeCoreModule<&VS554>();
PeripheralModule Core554 = MakeCoreModule<&V554>();
PeripheralModule Core591 = MakeCoreModule<&V591>();
PeripheralModule Core51M = MakeCoreModule<&V51M>();
PeripheralModule CoreSP35 = MakeCoreModule<&VSP35>();
PeripheralModule CoreAT53 = MakeCoreModule<&VAT53>();
PeripheralModule CoreAT51 = MakeCoreModule<&VAT51>();
PeripheralModule CoreAD812 = MakeCoreModule<&VAD812>();

}  // namespace mavo
