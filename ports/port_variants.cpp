// Module records of the P0 to P3 variants: which rules each one selects, its watches, reset,
// symbols, window and start-time set-up.
#include "core/module_state.h"
#include "core/modules.h"
#include "ports/port_impl.h"
#include "ports/port_model.h"
#include "ports/port_windows.h"

namespace mavo {

namespace ports {
namespace {

// ModeBits 0 makes RunWrite skip its reset test, so the latch's reset write recomputes the pins.
// Open drain gives P & L: pins 0Fh stay 0Fh after a latch write of FFh, since nothing pulls a
// released pin up.
constexpr PortVariant Port0Standard = {&Port0Unit, ReadRule::LatchAndPins, WriteRule::OpenDrain, PinRule::Latch,
                                       false, 0};
// ModeBits 03h has to match the mask of the 91h watch in Port0Watches5122: RunWrite uses it to
// recognise the reset write of the mode bits and leave the pins alone.
constexpr PortVariant Port0Of5122 = {&Port0Unit, ReadRule::Pins, WriteRule::Modes5122P0, PinRule::Modes5122,
                                     false, 0x03};
// Digital pins read as latch AND pin, the others as latch OR pin: digital mask 03h, latch 00h and
// pins FFh read as FCh. ReadMuted makes RunRead honour Port1ReadMute.
constexpr PortVariant Port1Standard = {&Port1Unit, ReadRule::DigitalMask, WriteRule::DigitalMask,
                                       PinRule::DigitalMask, true, 0};
constexpr PortVariant Port1PullUp = {&Port1Unit, ReadRule::Pins, WriteRule::PullUp, PinRule::PullUp, true, 0};
// A pin held low rises once latch and peripheral both let go: latch FEh to FFh with pins FEh gives
// FEh | 01h = FFh.
constexpr PortVariant Port2Standard = {&Port2Unit, ReadRule::LatchAndPins, WriteRule::Quasi, PinRule::AltLatch,
                                       false, 0};
constexpr PortVariant Port2Of5122 = {&Port2Unit, ReadRule::Pins, WriteRule::Modes5122P2, PinRule::Modes5122,
                                     false, 0x30};
constexpr PortVariant Port3Standard = {&Port3Unit, ReadRule::LatchAndPins, WriteRule::Quasi, PinRule::AltLatch,
                                       true, 0};
// ModeBits stays 0 although the write rule reads 91h: the 5121 list has no 91h watch, so new mode
// bits count from the next recompute, which a latch write starts.
constexpr PortVariant Port3Of5121 = {&Port3Unit, ReadRule::Pins, WriteRule::PullUps5121P3, PinRule::AltLatch,
                                     false, 0};
constexpr PortVariant Port3Of5122 = {&Port3Unit, ReadRule::Pins, WriteRule::Modes5122P3, PinRule::Modes5122,
                                     false, 0xC0};

// --- Resets ------------------------------------------------------------------------------

// The alternate functions let go of their pins. SavedAltOutput keeps the pins they held
// low, so that the latch reset write right after releases those pins too; that recompute
// then stores FFh.
void Port1Reset() {
    // A flag left set would make the watches of this port return at once, and the latch reset
    // write would then leave the pins as they were.
    Port1Busy = 0;
    Port1PinMasks.AltOutput = 0xFF;
}
// Suppose a peripheral holds P2.0 low with latch FFh: pins and SavedAltOutput are FEh. The latch
// reset write then gives (FEh | ~(FEh & FFh)) & FFh = FFh. Setting SavedAltOutput to FFh here
// would leave P2.0 low.
void Port2Reset() { Port2PinMasks.AltOutput = 0xFF; }
void Port3Reset() { Port3PinMasks.AltOutput = 0xFF; }

const SfrGroupEntry Port0ResetGroup[] = {{SfrAddress(0x80), 0xFF}, {0, 0}};
const SfrGroupEntry Port1ResetGroup[] = {{SfrAddress(0x90), 0xFF}, {0, 0}};
const SfrGroupEntry Port2ResetGroup[] = {{SfrAddress(0xA0), 0xFF}, {0, 0}};
const SfrGroupEntry Port3ResetGroup[] = {{SfrAddress(0xB0), 0xFF}, {0, 0}};
uint16_t Port0ResetValues[] = {0xFF};
uint16_t Port1ResetValues[] = {0xFF};
uint16_t Port1ResetValues5121[] = {0x3F};  // the six-pin Port 1 of the 5121
uint16_t Port2ResetValues[] = {0xFF};
uint16_t Port3ResetValues[] = {0xFF};

// No reset function is needed: Port 0 has no PortPinMasks, so there is no alternate output to let
// go of.
ResetRecord Port0ResetRecord = {Port0ResetGroup, Port0ResetValues, nullptr};
ResetRecord Port1ResetRecord = {Port1ResetGroup, Port1ResetValues, &Port1Reset};
ResetRecord Port1ResetRecord5121 = {Port1ResetGroup, Port1ResetValues5121, &Port1Reset};
ResetRecord Port2ResetRecord = {Port2ResetGroup, Port2ResetValues, &Port2Reset};
ResetRecord Port3ResetRecord = {Port3ResetGroup, Port3ResetValues, &Port3Reset};

// --- Watches -----------------------------------------------------------------------------

WatchRecord Port0Watches[] = {
    SfrWatch(&OnRead<Port0Standard>, 0x80, WatchAccess::Read),
    SfrWatch(&OnWrite<Port0Standard>, 0x80, WatchAccess::Write),
    VtrWatch(&OnPin<Port0Standard>, Port0PinVtr[0], WatchAccess::Write),
    WatchListEnd()};
// A mode change can move the pins without a latch write, hence the same handler on bits 1:0 of
// 91h. Latch FFh and pins 00h give 00h in mode 0, but FFh once mode 3 is written.
WatchRecord Port0Watches5122[] = {
    SfrWatch(&OnRead<Port0Of5122>, 0x80, WatchAccess::Read),
    SfrWatch(&OnWrite<Port0Of5122>, 0x80, WatchAccess::Write),
    SfrWatch(&OnWrite<Port0Of5122>, 0x91, WatchAccess::Write, 0x03),
    VtrWatch(&OnPin<Port0Of5122>, Port0PinVtr[0], WatchAccess::Write),
    WatchListEnd()};

// The pin watch is not listed because Port1Event sets it later. The write watch is the function
// that peripherals call too, so a latch write and an AltOutput change go through one recompute.
WatchRecord Port1Watches[] = {
    SfrWatch(&OnRead<Port1Standard>, 0x90, WatchAccess::Read),
    SfrWatch(&Port1UpdatePins, 0x90, WatchAccess::Write),
    WatchListEnd()};
WatchRecord Port1WatchesX051[] = {
    SfrWatch(&OnRead<Port1PullUp>, 0x90, WatchAccess::Read),
    SfrWatch(&OnWrite<Port1PullUp>, 0x90, WatchAccess::Write),
    WatchListEnd()};
// The 91h watch changes the pull-up bit of P1.2 and leaves the pins alone: on the 5122, bit 3 set
// turns PullUpPins CFh into CBh. The next latch or pin write uses the new mask.
WatchRecord Port1Watches512x[] = {
    SfrWatch(&OnRead<Port1PullUp>, 0x90, WatchAccess::Read),
    SfrWatch(&OnWrite<Port1PullUp>, 0x90, WatchAccess::Write),
    SfrWatch(&RunPort1Sfr91, 0x91, WatchAccess::Write, 0x08),
    WatchListEnd()};

// RunPin writes a corrected level back to the VTR it watches; Port2Busy makes a nested call of the
// handler return at once.
WatchRecord Port2Watches[] = {
    SfrWatch(&OnRead<Port2Standard>, 0xA0, WatchAccess::Read),
    SfrWatch(&Port2UpdatePins, 0xA0, WatchAccess::Write),
    VtrWatch(&OnPin<Port2Standard>, Port2PinVtr[0], WatchAccess::Write),
    WatchListEnd()};
WatchRecord Port2Watches5122[] = {
    SfrWatch(&OnRead<Port2Of5122>, 0xA0, WatchAccess::Read),
    SfrWatch(&OnWrite<Port2Of5122>, 0xA0, WatchAccess::Write),
    SfrWatch(&OnWrite<Port2Of5122>, 0x91, WatchAccess::Write, 0x30),
    VtrWatch(&OnPin<Port2Of5122>, Port2PinVtr[0], WatchAccess::Write),
    WatchListEnd()};

WatchRecord Port3Watches[] = {
    SfrWatch(&OnRead<Port3Standard>, 0xB0, WatchAccess::Read),
    SfrWatch(&Port3UpdatePins, 0xB0, WatchAccess::Write),
    WatchListEnd()};
WatchRecord Port3Watches5121[] = {
    SfrWatch(&OnRead<Port3Of5121>, 0xB0, WatchAccess::Read),
    SfrWatch(&OnWrite<Port3Of5121>, 0xB0, WatchAccess::Write),
    VtrWatch(&OnPin<Port3Of5121>, Port3PinVtr[0], WatchAccess::Write),
    WatchListEnd()};
// Bits 7:6 govern P3.0, P3.1, P3.3 and P3.4 (1Bh); the other pins (E4h) keep one rule in every
// mode. With the latch steady at FFh and pins 00h, mode 1 gives 1Bh.
WatchRecord Port3Watches5122[] = {
    SfrWatch(&OnRead<Port3Of5122>, 0xB0, WatchAccess::Read),
    SfrWatch(&OnWrite<Port3Of5122>, 0xB0, WatchAccess::Write),
    SfrWatch(&OnWrite<Port3Of5122>, 0x91, WatchAccess::Write, 0xC0),
    VtrWatch(&OnPin<Port3Of5122>, Port3PinVtr[0], WatchAccess::Write),
    WatchListEnd()};

// Pin watches set at ModuleEvent::StartComplete, after every other module's watch on the pins.
WatchRecord Port1LatePinWatch = VtrWatch(&OnPin<Port1Standard>, Port1PinVtr[0], WatchAccess::Write);
WatchRecord Port1LatePinWatchPullUp = VtrWatch(&OnPin<Port1PullUp>, Port1PinVtr[0], WatchAccess::Write);
WatchRecord Port3LatePinWatch = VtrWatch(&OnPin<Port3Standard>, Port3PinVtr[0], WatchAccess::Write);

// --- Symbols -----------------------------------------------------------------------------

SfrDefinition Port0Symbols[] = {SfrSymbol("P0", 0x80), SymbolListEnd()};
SfrDefinition Port1Symbols[] = {SfrSymbol("P1", 0x90), SymbolListEnd()};
SfrDefinition Port2Symbols[] = {SfrSymbol("P2", 0xA0), SymbolListEnd()};
SfrDefinition Port3Symbols[] = {
    SfrSymbol("P3", 0xB0),     BitSymbol("RD", 0xB0, 7),   BitSymbol("WR", 0xB0, 6),
    BitSymbol("T1", 0xB0, 5),  BitSymbol("T0", 0xB0, 4),   BitSymbol("INT1", 0xB0, 3),
    BitSymbol("INT0", 0xB0, 2), BitSymbol("TXD", 0xB0, 1), BitSymbol("RXD", 0xB0, 0),
    SymbolListEnd()};

// --- Start-time set-up -------------------------------------------------------------------

// The pin properties of a Port 1 package. Every Port 1 record sets all of them, so a start
// never keeps the patch of a device simulated before in the same process.
void SetPort1Package(uint32_t digital, uint32_t present, uint32_t pullUps, uint32_t forcedHigh) {
    Port1PinMasks.DigitalPins = digital;
    Port1PinMasks.PresentPins = present;
    Port1PinMasks.PullUpPins = pullUps;
    Port1ForcedHighPins = forcedHigh;
}

// The package values are template arguments because the event function receives nothing but a
// code. The four masks share one type, so the compiler does not notice two of them swapped in a
// module record.
template <WatchRecord& LateWatch, uint32_t Digital, uint32_t Present, uint32_t PullUps, uint32_t ForcedHigh>
int Port1Event(int code) {
    if (code == ModuleEvent::Start) {
        SetPort1Package(Digital, Present, PullUps, ForcedHigh);
    } else if (code == ModuleEvent::StartComplete) {
        Services->SetWatch(&LateWatch);
    }
    return 1;
}

// Both instantiations write the flag at Start, so a device with P3.6 clears a 1 left by an x051
// device.
template <uint8_t P36Absent>
int Port3Event(int code) {
    if (code == ModuleEvent::Start)
        Port3P36Absent = P36Absent;
    else if (code == ModuleEvent::StartComplete)
        Services->SetWatch(&Port3LatePinWatch);
    return 1;
}

// The records whose pin watch is in their watch list.
int Port3EventListedPinWatch(int code) {
    if (code == ModuleEvent::Start) Port3P36Absent = 0;
    return 1;
}

}  // namespace
}  // namespace ports

// Bound to the standard variant, whatever record is in use. Pins outside DigitalPins pass through:
// with DigitalPins 00h the rule reduces to (P | 0) & FFh = P.
void Port1UpdatePins() { ports::RunWrite(ports::Port1Standard); }
// Change AltOutput before the call: RunWrite saves it in SavedAltOutput, and the next call
// compares against that to find the pins released since.
void Port2UpdatePins() { ports::RunWrite(ports::Port2Standard); }
void Port3UpdatePins() { ports::RunWrite(ports::Port3Standard); }

using namespace ports;

// {event, reset, watches, VTRs, interrupt sources, windows, symbols, registered}
PeripheralModule Port0Module = {nullptr, &Port0ResetRecord, Port0Watches, Port0PinVtr, nullptr,
                                PortWindows[PortWindowKind::Port0].Entry, Port0Symbols, 0};
PeripheralModule Port0Module5122 = {nullptr, &Port0ResetRecord, Port0Watches5122, Port0PinVtr, nullptr,
                                    PortWindows[PortWindowKind::Port0].Entry, Port0Symbols, 0};

PeripheralModule Port1Module = {&Port1Event<Port1LatePinWatch, 0xFF, 0xFF, 0xFF, 0x00>, &Port1ResetRecord,
                                Port1Watches, Port1PinVtr, nullptr, PortWindows[PortWindowKind::Port1].Entry, Port1Symbols, 0};
PeripheralModule Port1ModuleAducAnalog = {&Port1Event<Port1LatePinWatch, 0x00, 0xFF, 0xFF, 0x00>,
                                          &Port1ResetRecord, Port1Watches, Port1PinVtr, nullptr,
                                          PortWindows[PortWindowKind::Port1].Entry, Port1Symbols, 0};
// P1.0 and P1.1 obey the latch: with latch FCh an outside FFh becomes FFh & FCh = FCh and is
// refused. The upper six pins accept either level.
PeripheralModule Port1ModuleAducTwoDigital = {&Port1Event<Port1LatePinWatch, 0x03, 0xFF, 0xFF, 0x00>,
                                              &Port1ResetRecord, Port1Watches, Port1PinVtr, nullptr,
                                              PortWindows[PortWindowKind::Port1].Entry, Port1Symbols, 0};
PeripheralModule Port1ModuleX051 = {&Port1Event<Port1LatePinWatchPullUp, 0xFF, 0xFF, 0xFC, 0x00>,
                                    &Port1ResetRecord, Port1WatchesX051, Port1PinVtr, nullptr,
                                    PortWindows[PortWindowKind::Port1].Entry, Port1Symbols, 0};
// Pull-ups 05h and forced pins 3Ah together cover the six present pins, so a latch write from 00h
// to 3Fh raises the pins from 00h to 3Fh.
PeripheralModule Port1Module5121 = {&Port1Event<Port1LatePinWatchPullUp, 0xFF, 0x3F, 0x05, 0x3A>,
                                    &Port1ResetRecord5121, Port1Watches512x, Port1PinVtr, nullptr,
                                    PortWindows[PortWindowKind::Port1].Entry, Port1Symbols, 0};
// P1.4 and P1.5 are forced high. With latch FFh, an outside EFh becomes EFh | 30h = FFh and is
// refused, whereas FEh (P1.0 low) stands.
PeripheralModule Port1Module5122 = {&Port1Event<Port1LatePinWatchPullUp, 0xFF, 0xFF, 0xCF, 0x30>,
                                    &Port1ResetRecord, Port1Watches512x, Port1PinVtr, nullptr,
                                    PortWindows[PortWindowKind::Port1].Entry, Port1Symbols, 0};
// The pin VTR and the latch name alone, with the latch reset of every Port 1 record.
PeripheralModule Port1ModuleVtrOnly = {nullptr, &Port1ResetRecord, nullptr, Port1PinVtr, nullptr,
                                       nullptr, Port1Symbols, 0};

PeripheralModule Port2Module = {nullptr, &Port2ResetRecord, Port2Watches, Port2PinVtr, nullptr,
                                PortWindows[PortWindowKind::Port2].Entry, Port2Symbols, 0};
PeripheralModule Port2Module5122 = {nullptr, &Port2ResetRecord, Port2Watches5122, Port2PinVtr, nullptr,
                                    PortWindows[PortWindowKind::Port2].Entry, Port2Symbols, 0};

PeripheralModule Port3Module = {&Port3Event<0>, &Port3ResetRecord, Port3Watches, Port3PinVtr, nullptr,
                                PortWindows[PortWindowKind::Port3].Entry, Port3Symbols, 0};
PeripheralModule Port3ModuleX051 = {&Port3Event<1>, &Port3ResetRecord, Port3Watches, Port3PinVtr, nullptr,
                                    PortWindows[PortWindowKind::Port3].Entry, Port3Symbols, 0};
// The event function has to fit the list: Port3Event here would set the standard pin watch on top
// of the one Port3Watches5121 already holds.
PeripheralModule Port3Module5121 = {&Port3EventListedPinWatch, &Port3ResetRecord, Port3Watches5121, Port3PinVtr, nullptr,
                                    PortWindows[PortWindowKind::Port3].Entry, Port3Symbols, 0};
PeripheralModule Port3Module5122 = {&Port3EventListedPinWatch, &Port3ResetRecord, Port3Watches5122, Port3PinVtr, nullptr,
                                    PortWindows[PortWindowKind::Port3].Entry, Port3Symbols, 0};

}  // namespace mavo
