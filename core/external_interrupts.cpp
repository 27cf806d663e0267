// External interrupt inputs: edge and level detection on the port pins that carry INT0 to
// INT5 (and the further pin requests of the 5121/5122), and the NMI pin of the 80C251G.
#include "core/interrupts.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/power_modes.h"
#include "ports/port_model.h"

namespace mavo {

namespace {

constexpr uint32_t kTcon = SfrAddress(0x88);
constexpr uint32_t kXicon = SfrAddress(0xC0);
constexpr uint32_t kExif = SfrAddress(0x91);
constexpr uint32_t kPcon = SfrAddress(0x87);
constexpr uint32_t kC9 = SfrAddress(0xC9);

// What sets one derivative's inputs apart. Evaluate branches on these fields, so a module's
// watches, sources and reset record must fit its variant. With isel set, INT1 is handled through
// ISEL and int1OnP43 does not move it.
struct Variant {
    bool xicon;       // INT2/INT3 on P4.3/P4.2 through XICON
    bool exif;        // INT2..INT5 edges on P1.4..P1.7 into EXIF
    bool int1OnP43;   // INT1 follows P4.3 (5111, 5112)
    bool recoverPin;  // PCON.RPD lets INT0/INT1 end idle (80C251)
    uint8_t isel;     // ISEL address of the 5121/5122, 0 for none
    InterruptSource* clearSelectSources;  // INT2..INT5 whose clear-on-vector follows C9h
};

// Set by the module that receives the Start event; until then ExternalInterruptWatch returns at
// once. A later Start of another variant replaces it.
const Variant* gVariant = nullptr;
// Evaluate writes the same TCON, XICON and EXIF flags that are watched. Without this guard such a
// write could enter it again before the last pin values are stored.
bool gBusy = false;
// Pins of the previous pass, the reference for edges. Starting from 0 means that the first pass
// cannot see a falling edge.
uint8_t gLastPort1 = 0, gLastPort3 = 0, gLastPort4 = 0;
bool gRecoverFromPowerDown = false;
// Attached at StartComplete by VariantEvent; as long as it has no handle, its pins read as 0xFF.
LateVtr gPort4{"PORT4"};

uint8_t ReadPins(VtrHandle handle) {
    uint8_t value = 0xFF;  // a missing port reads as released pins
    if (handle) Services->ReadVTR(handle, &value);
    return value;
}

// One input with a mode bit: edge mode sets the flag on a falling edge, level mode makes
// the flag follow the inverted pin.
uint16_t EdgeOrLevel(uint16_t reg, uint16_t modeBit, uint16_t flagBit, uint8_t pin, uint8_t now, uint8_t last) {
    // Example for INT0, mode 0x01, flag 0x02, pin 0x04: with reg 0x01 and the pins going from 0xFF
    // to 0xFB, the result is 0x03. In edge mode a later rise leaves the flag set; in level mode it
    // clears it.
    if (reg & modeBit) {
        if (((now ^ last) & pin) && !(now & pin)) reg |= flagBit;
    } else {
        reg = (now & pin) ? (reg & ~flagBit) : (reg | flagBit);
    }
    return reg;
}

// Reads the pins, works out the new request flags register by register, and writes them back under
// masks that spare the mode bits. The pins are stored after that, and the wake-up test comes last,
// when TCON already holds the new flags. The caller must have checked gVariant and set gBusy.
void Evaluate() {
    const Variant& v = *gVariant;
    const uint8_t p3 = ReadPins(Port3PinVtr[0].Handle);
    // Ports the variant does not use are not read and count as high.
    const uint8_t p1 = (v.exif || v.isel) ? ReadPins(Port1PinVtr[0].Handle) : 0xFF;
    const uint8_t p4 = (v.xicon || v.int1OnP43) ? ReadPins(gPort4.Handle) : 0xFF;

    const uint16_t tcon = ReadBits(kTcon, 0x0F);
    uint16_t t = EdgeOrLevel(tcon, 0x01, 0x02, 0x04, p3, gLastPort3);
    if (v.isel) {
        const uint32_t iselSfr = SfrAddress(v.isel);
        const uint16_t isel = ReadBits(iselSfr, 0xFF);
        uint16_t s = isel;
        // Bit 0x04 of ISEL connects P3.3 to INT1; while it is clear, IE1 stays as it is, even in
        // level mode. Bit 0x08 gives the active level: with ISEL at 0x0C and IT1 set, a rise of
        // P3.3 sets IE1, while 0x04 asks for a fall.
        if (isel & 0x04) {
            const bool level = p3 & 0x08;
            const bool active = isel & 0x08;
            if (t & 0x04) {
                if (((p3 ^ gLastPort3) & 0x08) && level == active) t |= 0x08;
            } else {
                t = level == active ? (t | 0x08) : (t & ~0x08);
            }
        }
        // A falling edge on P3.0 sets flag 0x10 when enabled by bit 0x01. Both ISEL flags are set
        // here and never cleared.
        if ((isel & 0x01) && (gLastPort3 & 0x01) && !(p3 & 0x01)) s |= 0x10;
        // Bit 0x80 chooses the edge on P1.2: with ISEL at 0x82 a rise sets flag 0x20, with 0x02 a
        // fall does.
        if ((isel & 0x02) && ((p1 ^ gLastPort1) & 0x04) && bool(p1 & 0x04) == bool(isel & 0x80)) s |= 0x20;
        WriteBits(kTcon, 0x0A, t);
        // The mask lets just the two request flags through, so the enable and polarity bits keep
        // their values.
        WriteBits(iselSfr, 0x30, s);
    } else {
        // P3.3 and P4.3 have the same position in their ports, so just the port values differ
        // between the two calls.
        if (v.int1OnP43) t = EdgeOrLevel(t, 0x04, 0x08, 0x08, p4, gLastPort4);
        else t = EdgeOrLevel(t, 0x04, 0x08, 0x08, p3, gLastPort3);
        if (t != tcon) WriteBits(kTcon, 0x0A, t);
    }
    if (v.xicon) {
        const uint16_t xicon = ReadBits(kXicon, 0xFF);
        uint16_t x = EdgeOrLevel(xicon, 0x01, 0x02, 0x08, p4, gLastPort4);
        // Starts from x, not xicon, so the INT2 result above is kept and one write carries both
        // flags.
        x = EdgeOrLevel(x, 0x10, 0x20, 0x04, p4, gLastPort4);
        if (x != xicon) WriteBits(kXicon, 0x22, x);
    }
    // During a reset, pin changes set no flags here, yet the pins are still stored below, so they
    // do not turn up as edges afterwards.
    if (v.exif && !ResetInProgress) {
        // INT2 and INT4 request on a rise, INT3 and INT5 on a fall, and each flag has the same bit
        // position as its pin. If port 1 goes from 0x20 to 0x10, INT2 rises and INT3 falls, and
        // set becomes 0x30.
        const uint8_t rising = p1 & ~gLastPort1;
        const uint8_t falling = ~p1 & gLastPort1;
        uint16_t set = 0;
        if (rising & 0x10) set |= 0x10;
        if (falling & 0x20) set |= 0x20;
        if (rising & 0x40) set |= 0x40;
        if (falling & 0x80) set |= 0x80;
        if (set) {
            const uint16_t exif = ReadBits(kExif, 0xF0);
            // These flags are only added, never removed, and the write is skipped when each of
            // them is already set.
            if ((exif | set) != exif) WriteBits(kExif, 0xF0, exif | set);
        }
    }
    // Must follow all the edge tests; stored earlier, the old and new pins would be equal and no
    // edge would be found.
    gLastPort1 = p1;
    gLastPort3 = p3;
    gLastPort4 = p4;

    // The recover bit lets an external interrupt end idle and power down: IDL and PD are
    // cleared (only a halted CPU is resumed).
    if (v.recoverPin && gRecoverFromPowerDown && (ReadBits(kTcon, 0x0A) & 0x0A)) {
        // Reached when IE0 or IE1 is set while the recover bit is on. PCON is written just when
        // IDL or PD is set.
        if (Services->Sleeping) LeaveIdle();
        if (ReadBits(kPcon, 0x03)) WriteBits(kPcon, 0x03, 0);
    }
}

void ExternalInterruptWatch() {
    if (gBusy || !gVariant) return;
    gBusy = true;
    Evaluate();
    gBusy = false;
}

// PCON.RPD of the 80C251.
void RecoverBitWatch() {
    if (gBusy) return;
    gBusy = true;
    // Evaluate uses this stored copy, so a change of the bit takes effect at its next pass.
    gRecoverFromPowerDown = ReadBits(kPcon, 0x20) != 0;
    gBusy = false;
}

// C9h of the 58/468: bits 4..7 select whether taking INT2..INT5 clears its flag.
void ClearSelectWatch() {
    if (gBusy || !gVariant || !gVariant->clearSelectSources) return;
    gBusy = true;
    const uint16_t c9 = ReadBits(kC9, 0xF0);
    // With C9h at 0x30, INT2 and INT3 get 1 and INT4 and INT5 get 0. The loop relies on the
    // pointer standing at INT2 with the other three directly behind it.
    for (int i = 0; i < 4; ++i) gVariant->clearSelectSources[i].ClearOnVector = (c9 >> (4 + i)) & 1;
    gBusy = false;
}

// --- Interrupt sources ---------------------------------------------------------------

constexpr SfrBitLabel Bit(uint8_t sfr, uint16_t mask, const char* label) {
    return SfrBitLabel{SfrAddress(sfr), mask, 0, label};
}
// An address and mask of zero stand for a bit the source does not have; a label can still be
// given, as the NMI source does.
constexpr SfrBitLabel NoBit(const char* label = nullptr) { return SfrBitLabel{0, 0, 0, label}; }
constexpr SfrBit HighBit(uint8_t sfr, uint16_t mask) { return SfrBit{SfrAddress(sfr), mask}; }

constexpr InterruptSource Source(uint16_t vector, const char* name, SfrBitLabel mode, SfrBitLabel request,
                                 SfrBitLabel enable, SfrBitLabel priority, SfrBit high, uint16_t order,
                                 bool clear, uint16_t flags = 0) {
    return InterruptSource{nullptr, 0, vector, name, mode, request, enable, priority, high,
                           order, uint16_t(clear ? 1 : 0), flags, {}};
}
// Zero in each field but the vector, which marks the end. Every source table here must finish with
// it.
constexpr InterruptSource SourceEnd() {
    InterruptSource s{};
    s.Vector = EndOfSources;
    return s;
}

constexpr InterruptSource Int0() {
    return Source(0x03, "P3.2/Int0", Bit(0x88, 0x01, "IT0"), Bit(0x88, 0x02, "IE0"), Bit(0xA8, 0x01, "EX0"),
                  Bit(0xB8, 0x01, "Pri"), HighBit(0xB7, 0x01), 23, true);
}
// The name is a parameter because the 5111 has this input on P4.3 while its register bits stay the
// same.
constexpr InterruptSource Int1(const char* name = "P3.3/Int1") {
    return Source(0x13, name, Bit(0x88, 0x04, "IT1"), Bit(0x88, 0x08, "IE1"), Bit(0xA8, 0x04, "EX1"),
                  Bit(0xB8, 0x04, "Pri"), HighBit(0xB7, 0x04), 17, true);
}
// Dallas-style INT0/INT1: priority labels PX0/PX1 and no priority-high bit.
constexpr InterruptSource DallasInt0() {
    return Source(0x03, "P3.2/Int0", Bit(0x88, 0x01, "IT0"), Bit(0x88, 0x02, "IE0"), Bit(0xA8, 0x01, "EX0"),
                  Bit(0xB8, 0x01, "PX0"), SfrBit{0, 0}, 23, true);
}
constexpr InterruptSource DallasInt1() {
    return Source(0x13, "P3.3/Int1", Bit(0x88, 0x04, "IT1"), Bit(0x88, 0x08, "IE1"), Bit(0xA8, 0x04, "EX1"),
                  Bit(0xB8, 0x04, "PX1"), SfrBit{0, 0}, 17, true);
}
// n must be 2 to 5, as it indexes the name tables. For n = 4, i is 2: vector 0x53, request bit
// 0x40 in EXIF, enable and priority bit 0x04, order 5. The false at the end means that taking the
// interrupt does not clear its flag by default.
constexpr InterruptSource ExifInt(int n) {  // INT2..INT5
    constexpr const char* names[] = {"P1.4/Int2", "P1.5/Int3", "P1.6/Int4", "P1.7/Int5"};
    constexpr const char* requests[] = {"IE2", "IE3", "IE4", "IE5"};
    constexpr const char* enables[] = {"EX2", "EX3", "EX4", "EX5"};
    constexpr const char* priorities[] = {"PX2", "PX3", "PX4", "PX5"};
    const int i = n - 2;
    return Source(uint16_t(0x43 + 8 * i), names[i], NoBit(), Bit(0x91, uint16_t(0x10 << i), requests[i]),
                  Bit(0xE8, uint16_t(1 << i), enables[i]), Bit(0xF8, uint16_t(1 << i), priorities[i]),
                  SfrBit{0, 0}, uint16_t(7 - i), false);
}
// Keeps the separate pin names and request bits of ExifInt, but all four inputs share the vector,
// the enable bit, the priority bit and the order number.
constexpr InterruptSource Exif400Int(int n) {  // INT2..INT5 on one vector
    InterruptSource s = ExifInt(n);
    s.Vector = 0x43;
    s.EnableSfr = Bit(0xE8, 0x01, "EX2_5");
    s.PrioritySfr = Bit(0xF8, 0x01, "PX2_5");
    s.Order = 7;
    return s;
}

InterruptSource gStandardSources[] = {Int0(), Int1(), SourceEnd()};
InterruptSource gXiconSources[] = {
    Int0(), Int1(),
    Source(0x33, "P4.3/Int2", Bit(0xC0, 0x01, "IT2"), Bit(0xC0, 0x02, "IE2"), Bit(0xC0, 0x04, "EX2"),
           Bit(0xC0, 0x08, "Pri"), SfrBit{0, 0}, 5, true),
    Source(0x3B, "P4.2/Int3", Bit(0xC0, 0x10, "IT3"), Bit(0xC0, 0x20, "IE3"), Bit(0xC0, 0x40, "EX3"),
           Bit(0xC0, 0x80, "Pri"), SfrBit{0, 0}, 4, true),
    SourceEnd()};
InterruptSource gDallasSources[] = {DallasInt0(), DallasInt1(), ExifInt(2), ExifInt(3),
                                    ExifInt(4),   ExifInt(5),   SourceEnd()};
InterruptSource g400Sources[] = {DallasInt0(),  DallasInt1(),  Exif400Int(2), Exif400Int(3),
                                 Exif400Int(4), Exif400Int(5), SourceEnd()};
// Same entries as gDallasSources, but a table of its own, since ClearSelectWatch changes
// ClearOnVector in it. INT2 to INT5 must stay at index 2 to 5, because k58Variant points at index
// 2.
InterruptSource g58Sources[] = {DallasInt0(), DallasInt1(), ExifInt(2), ExifInt(3),
                                ExifInt(4),   ExifInt(5),   SourceEnd()};
InterruptSource g251Sources[] = {Int0(), Int1(), SourceEnd()};
InterruptSource g5111Sources[] = {Int0(), Int1("P4.3/Int1"), SourceEnd()};
// Both extra requests use vector 0x13 and enable bit EX1, just like INT1. Their flags lie in ISEL
// and are not cleared by taking the interrupt, so the program has to tell the causes apart there.
constexpr InterruptSource IselSource(uint8_t isel, bool presence) {
    return presence ? Source(0x13, "P1.2/CPRES", Bit(isel, 0x80, "CPLEV"), Bit(isel, 0x20, "PRESIT"),
                             Bit(0xA8, 0x04, "EX1"), NoBit(), SfrBit{0, 0}, 17, false)
                    : Source(0x13, "P3.0/RxD", NoBit(), Bit(isel, 0x10, "RXIT"), Bit(0xA8, 0x04, "EX1"), NoBit(),
                             SfrBit{0, 0}, 17, false);
}
// The ISEL address here must match the one in the variant, the reset group, the watch and the
// symbol: 0xBA for this device, 0xA1 for the next.
InterruptSource g5121Sources[] = {Int0(), Int1(), IselSource(0xBA, false), IselSource(0xBA, true), SourceEnd()};
InterruptSource g5122Sources[] = {Int0(), Int1(), IselSource(0xA1, false), IselSource(0xA1, true), SourceEnd()};

// --- Variants and their records ------------------------------------------------------

const Variant kStandardVariant{false, false, false, false, 0, nullptr};
const Variant kXiconVariant{true, false, false, false, 0, nullptr};
const Variant kDallasVariant{false, true, false, false, 0, nullptr};
const Variant k58Variant{false, true, false, false, 0, &g58Sources[2]};
const Variant k251Variant{false, false, false, true, 0, nullptr};
const Variant k5111Variant{false, false, true, false, 0, nullptr};
const Variant k5121Variant{false, false, false, false, 0xBA, nullptr};
const Variant k5122Variant{false, false, false, false, 0xA1, nullptr};

// The variant is a template argument, so each module gets its own handler without extra state.
// Start selects the variant. Port 4 is looked up at StartComplete, which is broadcast after all
// modules have been registered, and is then tied to the same watch function as the other pins.
template <const Variant* V>
int VariantEvent(int code) {
    if (code == ModuleEvent::Start) gVariant = V;
    if (code == ModuleEvent::StartComplete && (V->xicon || V->int1OnP43)) AttachLateVtr(gPort4, ExternalInterruptWatch);
    return 1;
}

// Covers the low four TCON bits, the interrupt flags and modes; the timer bits above are left out.
// Each group entry needs a value at the same index in the value array.
const SfrGroupEntry kTconReset[] = {{kTcon, 0x0F}, {0, 0}};
uint16_t gTconResetValues[] = {0, 0};
ResetRecord gTconResetRecord{kTconReset, gTconResetValues, nullptr};
const SfrGroupEntry kXiconReset[] = {{kTcon, 0x0F}, {kXicon, 0xFF}, {0, 0}};
uint16_t gXiconResetValues[] = {0, 0, 0};
ResetRecord gXiconResetRecord{kXiconReset, gXiconResetValues, nullptr};
const SfrGroupEntry k251Reset[] = {{kTcon, 0x0F}, {kPcon, 0x20}, {0, 0}};
uint16_t g251ResetValues[] = {0, 0, 0};
ResetRecord g251ResetRecord{k251Reset, g251ResetValues, nullptr};
const SfrGroupEntry k5121Reset[] = {{kTcon, 0x0F}, {SfrAddress(0xBA), 0xFF}, {0, 0}};
const SfrGroupEntry k5122Reset[] = {{kTcon, 0x0F}, {SfrAddress(0xA1), 0xFF}, {0, 0}};
// The second value sets bit 0x04 of ISEL, so INT1 is connected to its pin after a reset. Both ISEL
// devices share these values because their groups have the same layout.
uint16_t gIselResetValues[] = {0, 0x04, 0};
ResetRecord g5121ResetRecord{k5121Reset, gIselResetValues, nullptr};
ResetRecord g5122ResetRecord{k5122Reset, gIselResetValues, nullptr};

// Watching the TCON flags as well as the pins matters in level mode: if the program clears IE0
// while P3.2 is still low, the next pass sets it again. Port 4 is missing from the lists because
// VariantEvent attaches it.
WatchRecord gStandardWatches[] = {VtrWatch(ExternalInterruptWatch, Port3PinVtr[0], WatchAccess::Write),
                                  SfrWatch(ExternalInterruptWatch, 0x88, WatchAccess::Write, 0x0A), WatchListEnd()};
WatchRecord gXiconWatches[] = {VtrWatch(ExternalInterruptWatch, Port3PinVtr[0], WatchAccess::Write),
                               SfrWatch(ExternalInterruptWatch, 0x88, WatchAccess::Write, 0x0A),
                               SfrWatch(ExternalInterruptWatch, 0xC0, WatchAccess::Write, 0x22), WatchListEnd()};
WatchRecord gDallasWatches[] = {VtrWatch(ExternalInterruptWatch, Port3PinVtr[0], WatchAccess::Write),
                                SfrWatch(ExternalInterruptWatch, 0x88, WatchAccess::Write, 0x0A),
                                VtrWatch(ExternalInterruptWatch, Port1PinVtr[0], WatchAccess::Write),
                                SfrWatch(ExternalInterruptWatch, 0x91, WatchAccess::Write, 0xF0), WatchListEnd()};
WatchRecord g58Watches[] = {VtrWatch(ExternalInterruptWatch, Port3PinVtr[0], WatchAccess::Write),
                            SfrWatch(ExternalInterruptWatch, 0x88, WatchAccess::Write, 0x0A),
                            VtrWatch(ExternalInterruptWatch, Port1PinVtr[0], WatchAccess::Write),
                            SfrWatch(ExternalInterruptWatch, 0x91, WatchAccess::Write, 0xF0),
                            SfrWatch(ClearSelectWatch, 0xC9, WatchAccess::Write, 0xF0), WatchListEnd()};
// Bit 0x20 of PCON has a watch function of its own, which just refreshes the stored copy and does
// not evaluate the pins.
WatchRecord g251Watches[] = {VtrWatch(ExternalInterruptWatch, Port3PinVtr[0], WatchAccess::Write),
                             SfrWatch(ExternalInterruptWatch, 0x88, WatchAccess::Write, 0x0A),
                             SfrWatch(RecoverBitWatch, 0x87, WatchAccess::Write, 0x20), WatchListEnd()};
WatchRecord g5111Watches[] = {VtrWatch(ExternalInterruptWatch, Port3PinVtr[0], WatchAccess::Write),
                              SfrWatch(ExternalInterruptWatch, 0x88, WatchAccess::Write, 0x0A), WatchListEnd()};
// The ISEL mask 0x0C covers the INT1 connection and polarity bits, so a change of either is judged
// against the present pin at once.
WatchRecord g5121Watches[] = {VtrWatch(ExternalInterruptWatch, Port3PinVtr[0], WatchAccess::Write),
                              VtrWatch(ExternalInterruptWatch, Port1PinVtr[0], WatchAccess::Write),
                              SfrWatch(ExternalInterruptWatch, 0x88, WatchAccess::Write, 0x0A),
                              SfrWatch(ExternalInterruptWatch, 0xBA, WatchAccess::Write, 0x0C), WatchListEnd()};
WatchRecord g5122Watches[] = {VtrWatch(ExternalInterruptWatch, Port3PinVtr[0], WatchAccess::Write),
                              VtrWatch(ExternalInterruptWatch, Port1PinVtr[0], WatchAccess::Write),
                              SfrWatch(ExternalInterruptWatch, 0x88, WatchAccess::Write, 0x0A),
                              SfrWatch(ExternalInterruptWatch, 0xA1, WatchAccess::Write, 0x0C), WatchListEnd()};

// The last argument is a bit number, not a mask as in the source tables: EX1 is bit 2 here and
// 0x04 there.
SfrDefinition gStandardSymbols[] = {BitSymbol("EX0", 0xA8, 0), BitSymbol("EX1", 0xA8, 2), BitSymbol("PX0", 0xB8, 0),
                                    BitSymbol("PX1", 0xB8, 2), SymbolListEnd()};
SfrDefinition g251Symbols[] = {BitSymbol("EX0", 0xA8, 0), BitSymbol("EX1", 0xA8, 2), BitSymbol("PX0", 0xB8, 0),
                               BitSymbol("PX1", 0xB8, 2), SymbolListEnd()};
SfrDefinition g5111Symbols[] = {BitSymbol("EX0", 0xA8, 0), BitSymbol("EX1", 0xA8, 2), BitSymbol("PX0", 0xB8, 0),
                                BitSymbol("PX1", 0xB8, 2), SymbolListEnd()};
SfrDefinition gXiconSymbols[] = {BitSymbol("EX0", 0xA8, 0), BitSymbol("EX1", 0xA8, 2), BitSymbol("PX0", 0xB8, 0),
                                 BitSymbol("PX1", 0xB8, 2), SfrSymbol("XICON", 0xC0), SymbolListEnd()};
// A macro because three modules each need their own array with the same contents. INT2 to INT5
// name the port 1 pins, bits 4 to 7 of 90h.
#define MAVO_EXIF_SYMBOLS                                                                                     \
    BitSymbol("EX0", 0xA8, 0), BitSymbol("EX1", 0xA8, 2), BitSymbol("PX0", 0xB8, 0), BitSymbol("PX1", 0xB8, 2), \
        BitSymbol("EX2", 0xE8, 0), BitSymbol("EX3", 0xE8, 1), BitSymbol("EX4", 0xE8, 2),                      \
        BitSymbol("EX5", 0xE8, 3), BitSymbol("PX2", 0xF8, 0), BitSymbol("PX3", 0xF8, 1),                      \
        BitSymbol("PX4", 0xF8, 2), BitSymbol("PX5", 0xF8, 3), BitSymbol("INT2", 0x90, 4),                     \
        BitSymbol("INT3", 0x90, 5), BitSymbol("INT4", 0x90, 6), BitSymbol("INT5", 0x90, 7), SymbolListEnd()
SfrDefinition gDallasSymbols[] = {MAVO_EXIF_SYMBOLS};
SfrDefinition g400Symbols[] = {MAVO_EXIF_SYMBOLS};
SfrDefinition g58Symbols[] = {MAVO_EXIF_SYMBOLS};
#undef MAVO_EXIF_SYMBOLS
SfrDefinition g5121Symbols[] = {BitSymbol("EX0", 0xA8, 0), BitSymbol("EX1", 0xA8, 2), BitSymbol("PX0", 0xB8, 0),
                                BitSymbol("PX1", 0xB8, 2), SfrSymbol("ISEL", 0xBA), SymbolListEnd()};
SfrDefinition g5122Symbols[] = {BitSymbol("EX0", 0xA8, 0), BitSymbol("EX1", 0xA8, 2), BitSymbol("PX0", 0xB8, 0),
                                BitSymbol("PX1", 0xB8, 2), SfrSymbol("ISEL", 0xA1), SymbolListEnd()};

// --- NMI pin of the 80C251G -----------------------------------------------------------

VtrRecord gNmiVtrs[] = {{"NMI", VtrType::Byte, 0, nullptr, {}}, {nullptr, 0, 0, nullptr, {}}};

// Follows the level of bit 0, so the request goes away when the pin returns to 0. It touches
// neither gBusy nor gVariant and works independently of the other inputs.
void NmiWatch() {
    uint8_t pin = 0;
    Services->ReadVTR(gNmiVtrs[0].Handle, &pin);
    NmiRequest = pin & 1;
    RecomputeInterrupts();
}

WatchRecord gNmiWatches[] = {VtrWatch(NmiWatch, gNmiVtrs[0], WatchAccess::Write), WatchListEnd()};
// Has no enable, priority or request bit in a register; the FromNmi flag marks it as fed by
// NmiRequest, which NmiWatch sets.
InterruptSource gNmiSources[] = {
    Source(0x3B, "NMI", NoBit(), NoBit("NMI"), NoBit(), NoBit(), SfrBit{0, 0}, 0, false,
           SourceFlag::FixedLevel | 4 | SourceFlag::FromNmi),
    SourceEnd()};

}  // namespace

// Each module ties together an event handler, reset record, watches, sources and symbols that must
// belong to the same variant; a null stands for a part it does not have.
PeripheralModule ExternalInterrupts{VariantEvent<&kStandardVariant>, &gTconResetRecord, gStandardWatches, nullptr,
                                    gStandardSources, nullptr, gStandardSymbols, 0};
PeripheralModule ExternalInterruptsXicon{VariantEvent<&kXiconVariant>, &gXiconResetRecord, gXiconWatches, nullptr,
                                         gXiconSources, nullptr, gXiconSymbols, 0};
PeripheralModule ExternalInterruptsDallas{VariantEvent<&kDallasVariant>, &gTconResetRecord, gDallasWatches, nullptr,
                                          gDallasSources, nullptr, gDallasSymbols, 0};
// Shares variant, reset record and watches with the Dallas module, as the pins and EXIF flags
// behave alike; the difference lies in the source table with its common vector.
PeripheralModule ExternalInterrupts400{VariantEvent<&kDallasVariant>, &gTconResetRecord, gDallasWatches, nullptr,
                                       g400Sources, nullptr, g400Symbols, 0};
PeripheralModule ExternalInterrupts58{VariantEvent<&k58Variant>, &gTconResetRecord, g58Watches, nullptr,
                                      g58Sources, nullptr, g58Symbols, 0};
PeripheralModule ExternalInterrupts251{VariantEvent<&k251Variant>, &g251ResetRecord, g251Watches, nullptr,
                                       g251Sources, nullptr, g251Symbols, 0};
PeripheralModule ExternalInterrupts5111{VariantEvent<&k5111Variant>, &gTconResetRecord, g5111Watches, nullptr,
                                        g5111Sources, nullptr, g5111Symbols, 0};
PeripheralModule ExternalInterrupts5121{VariantEvent<&k5121Variant>, &g5121ResetRecord, g5121Watches, nullptr,
                                        g5121Sources, nullptr, g5121Symbols, 0};
PeripheralModule ExternalInterrupts5122{VariantEvent<&k5122Variant>, &g5122ResetRecord, g5122Watches, nullptr,
                                        g5122Sources, nullptr, g5122Symbols, 0};
// Without an event handler it leaves gVariant alone, so it can be listed next to
// ExternalInterrupts251 without disturbing it.
PeripheralModule Nmi251G{nullptr, nullptr, gNmiWatches, gNmiVtrs, gNmiSources, nullptr, nullptr, 0};

}  // namespace mavo
