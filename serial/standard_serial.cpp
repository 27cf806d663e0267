// The standard serial channel of the 8051 family and its module records.
//
// Five records share the channel, its reset record, watches, VTRs and window; they differ in
// the names the host sees (VTRs SIN/SOUT/STIME or S0IN/S0OUT/S0TIME, registers SCON/SBUF or
// S0CON/S0BUF or the suffixed set SCON0...), the interrupt-source names and the menu text.
// Each record's event callback puts its names into the shared records at ModuleEvent::Start,
// before registration, so a later start with another device gets its own names again.
#include "core/clock.h"
#include "core/modules.h"
#include "serial/serial_channel.h"

namespace mavo {

namespace {

constexpr uint32_t SCON = 0x98, SBUF = 0x99, SADDR = 0xA9, SADEN = 0xB9;
constexpr uint32_t PCON = 0x87, IE = 0xA8, IP = 0xB8, IPH = 0xB7, STATUS = 0xC5;

// The order is fixed: Config points to these entries by index and ApplyNaming renames them by
// index.
VtrRecord Vtrs[] = {
    {"SIN", VtrType::Word32, 0, nullptr, {.Dword = 0xFFFF}},
    {"SOUT", VtrType::Word32, 0, nullptr, {.Dword = 0}},
    {"STIME", VtrType::Byte, 0, nullptr, {.Byte = 1}},
    {nullptr, 0, 0, nullptr, {}},
};

// A function, not a number, so that the divisor is read when it is called and not once when Config
// is initialised.
uint32_t Channel0Divisor() { return Serial0ClockDivisor; }

const SerialChannelConfig Config = {
    SfrAddress(SCON), SfrAddress(SBUF), SfrAddress(SADDR), SfrAddress(SADEN),
    SfrAddress(PCON), 0x40,  // SMOD0
    SfrAddress(PCON), 0x80,  // SMOD
    true, true, FrameRule::Standard, Channel0Divisor, 0, 0,
    SfrAddress(STATUS), 0x02, true,
    &Vtrs[0], &Vtrs[1], &Vtrs[2],
};

using Callbacks = SerialCallbacks<StandardSerial>;

// ResetValues holds one value per entry, in this order. PCON is masked to SMOD and SMOD0 (80h +
// 40h), so its other bits are not part of this group.
const SfrGroupEntry ResetGroup[] = {
    {SfrAddress(SCON), 0xFF}, {SfrAddress(SADDR), 0xFF}, {SfrAddress(SADEN), 0xFF}, {SfrAddress(PCON), 0xC0}, {0, 0}};
uint16_t ResetValues[4] = {0, 0, 0, 0};
ResetRecord Reset = {ResetGroup, ResetValues, Callbacks::Reset};

// The SCON mask D1h is SM0/FE, SM1, REN and RI (80h + 40h + 10h + 01h); TI is outside it. The PCON
// mask is SMOD0 alone, the bit that decides whether SCON bit 7 is SM0 or FE.
WatchRecord Watches[] = {
    SfrWatch(Callbacks::SbufRead, SBUF, WatchAccess::Read),
    SfrWatch(Callbacks::SbufWrite, SBUF, WatchAccess::Write),
    SfrWatch(Callbacks::SconWrite, SCON, WatchAccess::Write, 0xD1),
    SfrWatch(Callbacks::PconWrite, PCON, WatchAccess::Write, 0x40),
    VtrWatch(Callbacks::InputWrite, Vtrs[0], WatchAccess::Write),
    WatchListEnd(),
};

// Receive and transmit at 0023h, natural order 11, not cleared by vectoring.
constexpr InterruptSource Source(const char* name, uint16_t request, const char* requestLabel, const char* enable,
                                 const char* priority, bool withIph) {
    // Receive and transmit share IE bit 4 and IP bit 4, so one enable and one priority setting
    // serve both; the request bit tells them apart. Without IPH the second priority bit is a zero
    // entry.
    return InterruptSource{nullptr, 0, 0x0023, name, {0, 0, 0, nullptr},
                           {SfrAddress(SCON), request, 0, requestLabel}, {SfrAddress(IE), 0x10, 0, enable},
                           {SfrAddress(IP), 0x10, 0, priority},
                           withIph ? SfrBit{SfrAddress(IPH), 0x10} : SfrBit{0, 0}, 11, 0, 0, {}};
}
constexpr InterruptSource SourceListEnd() { return InterruptSource{nullptr, 0, EndOfSources, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}}; }

InterruptSource SourcesPlain[] = {
    Source("Serial Rcv.", 0x01, "RI", "ES", "Pri", true),
    Source("Serial Xmit.", 0x02, "TI", "ES", "Pri", true),
    SourceListEnd(),
};
// No IPH bit here, unlike in the two other lists; the labels match SymbolsSuffixed.
InterruptSource SourcesSuffixed[] = {
    Source("Serial Rcv.0", 0x01, "RI_0", "ES0", "PS0", false),
    Source("Serial Xmit.0", 0x02, "TI_0", "ES0", "PS0", false),
    SourceListEnd(),
};
InterruptSource SourcesChannel0[] = {
    Source("Serial Rcv.0", 0x01, "RI", "ES", "Pri", true),
    Source("Serial Xmit.0", 0x02, "TI", "ES", "Pri", true),
    SourceListEnd(),
};

// SCON and SBUF must stay the first two entries, because ApplyNaming renames them by index. FE and
// SM0 are two names for the same bit 7.
SfrDefinition SymbolsPlain[] = {
    SfrSymbol("SCON", SCON), SfrSymbol("SBUF", SBUF), SfrSymbol("SADDR", SADDR), SfrSymbol("SADEN", SADEN),
    BitSymbol("RI", SCON, 0), BitSymbol("TI", SCON, 1), BitSymbol("RB8", SCON, 2), BitSymbol("TB8", SCON, 3),
    BitSymbol("REN", SCON, 4), BitSymbol("SM2", SCON, 5), BitSymbol("SM1", SCON, 6), BitSymbol("SM0", SCON, 7),
    BitSymbol("FE", SCON, 7), BitSymbol("ES", IE, 4), BitSymbol("PS", IP, 4), SymbolListEnd(),
};
SfrDefinition SymbolsSuffixed[] = {
    SfrSymbol("SCON0", SCON), SfrSymbol("SBUF0", SBUF), SfrSymbol("SADDR0", SADDR), SfrSymbol("SADEN0", SADEN),
    BitSymbol("RI_0", SCON, 0), BitSymbol("TI_0", SCON, 1), BitSymbol("RB8_0", SCON, 2), BitSymbol("TB8_0", SCON, 3),
    BitSymbol("REN_0", SCON, 4), BitSymbol("SM2_0", SCON, 5), BitSymbol("SM1_0", SCON, 6), BitSymbol("SM0_0", SCON, 7),
    BitSymbol("FE_0", SCON, 7), BitSymbol("ES0", IE, 4), BitSymbol("PS0", IP, 4), SymbolListEnd(),
};

// The names one record gives the shared records.
struct Naming {
    bool S0Vtrs;
    bool S0Registers;  // S0CON/S0BUF in the plain set
    SerialWindowOptions Window;
};

// Assigns a name in both outcomes of a choice, since the tables still hold the names of the record
// started before: after NamingS0Con, NamingPlain has to turn S0CON back into SCON. SymbolsSuffixed
// is not touched.
void ApplyNaming(const Naming& n) {
    Vtrs[0].Name = n.S0Vtrs ? "S0IN" : "SIN";
    Vtrs[1].Name = n.S0Vtrs ? "S0OUT" : "SOUT";
    Vtrs[2].Name = n.S0Vtrs ? "S0TIME" : "STIME";
    SymbolsPlain[0].Name = n.S0Registers ? "S0CON" : "SCON";
    SymbolsPlain[1].Name = n.S0Registers ? "S0BUF" : "SBUF";
    StandardSerialWindowOptions = n.Window;
}

// The template argument gives a separate plain function per naming, which a module record can hold
// without extra data. Codes other than Start just return 1.
template <const Naming& N>
int SerialModuleEvent(int code) {
    if (code == ModuleEvent::Start) ApplyNaming(N);
    return 1;
}

constexpr Naming NamingPlain{false, false, {}};
// KeepDialogTexts makes the window's Prepare return at once, so the numbered texts of the class
// record stay.
constexpr Naming NamingSuffixed{true, false, {.KeepDialogTexts = true, .KeepTitle = true}};
constexpr Naming Naming251T{true, false, {.KeepTitle = true}};
constexpr Naming NamingSmod{true, false, {.KeepTitle = true, .SmodLabel = true}};
constexpr Naming NamingS0Con{false, true, {.S0Labels = true}};

}  // namespace

// Its address is also in the window's class record, so the SM0 and FE shadows that the dialog
// edits are the ones here.
SerialChannelState StandardSerialState;
SerialChannel StandardSerial{Config, StandardSerialState, &Callbacks::TxDone, &Callbacks::RxDone};
SerialWindowOptions StandardSerialWindowOptions;

// The five records point to the same Reset, Watches and Vtrs, so the names belong to whichever got
// Start last; two records cannot keep different names at the same time.
PeripheralModule SerialModule = {SerialModuleEvent<NamingPlain>, &Reset, Watches, Vtrs,
                                 SourcesPlain, StandardSerialWindows, SymbolsPlain, 0};
PeripheralModule SerialModuleSuffixed = {SerialModuleEvent<NamingSuffixed>, &Reset, Watches, Vtrs,
                                         SourcesSuffixed, StandardSerialWindows0, SymbolsSuffixed, 0};
PeripheralModule SerialModule251T = {SerialModuleEvent<Naming251T>, &Reset, Watches, Vtrs,
                                     SourcesChannel0, StandardSerialWindows0, SymbolsPlain, 0};
// Differs from SerialModule251T only in its Naming, whose SmodLabel makes the box text SMOD
// instead of SMOD1.
PeripheralModule SerialModuleSmod = {SerialModuleEvent<NamingSmod>, &Reset, Watches, Vtrs,
                                     SourcesChannel0, StandardSerialWindows0, SymbolsPlain, 0};
PeripheralModule SerialModuleS0Con = {SerialModuleEvent<NamingS0Con>, &Reset, Watches, Vtrs,
                                      SourcesPlain, StandardSerialWindows, SymbolsPlain, 0};

}  // namespace mavo
