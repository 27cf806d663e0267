// The interrupt system: the vector-sorted source list, the table of interrupt SFRs with its
// write watches, the state of every source and the selection of the interrupt to take.
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "core/modules.h"

namespace mavo {

// Interrupt SFR table: one group entry, one previous and one current value and one write
// watch per distinct SFR. The last entry always stays empty (the group's end and the end of
// the watch list), so at most InterruptSlotCount - 1 SFRs fit.
constexpr int InterruptSlotCount = 70;
extern SfrGroupEntry InterruptSfrGroup[InterruptSlotCount];
extern uint16_t InterruptSfrPrevious[InterruptSlotCount];
extern uint16_t InterruptSfrCurrent[InterruptSlotCount];
extern WatchRecord InterruptSfrWatches[InterruptSlotCount];
extern int InterruptSfrCount;  // entries in use
extern uint16_t EaSlot;         // slot of IE (A8h), mask 0x80

// Set by the family's interrupt-system module at ModuleEvent::Start.
extern bool PriorityHighPresent;           // the priority-high bits count
extern const uint32_t* InterruptGateGroup;  // further gate SFRs (tagged), zero-terminated; may be null
extern bool FastInterruptClock;             // ADuC: PLLCON.FINT runs service routines at full speed
extern bool PowerDownWakeRule;              // ADuC: only some sources wake from power down

// Nonzero while a non-maskable request is pending (NMI pin, ADuC watchdog).
extern uint16_t NmiRequest;
// Set by the 1200-family power module: in idle only the sources enabled in EWU wake the CPU.
extern bool WakeUpEnableFilter;

// Fills the slot table from the source list; called once by the registration.
void BuildInterruptWatches();
// Watch callback of every interrupt SFR; also called by modules after they change requests.
void RecomputeInterrupts();
// Installed as HostServices::InterruptCallback.
void SelectInterrupt();

// Priority level of a source from its state: 1 << (flags & 7) for a fixed-level source, else
// 1, 2, 4 or 8 from the priority and priority-high bits.
inline uint8_t InterruptLevel(const InterruptSource& source) {
    if (source.Flags & SourceFlag::FixedLevel) return uint8_t(1u << (source.Flags & 7));
    return uint8_t(1u << (source.State & 3));
}

// Clock divider that the fast-interrupt rule of the ADuC cores selects for the clock divider
// bits CD of PLLCON: 2^CD times the core's cycle base (12, or 1 on the single-cycle cores).
uint32_t FastInterruptDivider(uint32_t cd);

// Window list of every interrupt-system module: the "Interrupt System" window (dialog 98).
extern PeripheralWindow InterruptWindowEntries[2];

// The interrupt-system modules, one per register family.
extern PeripheralModule InterruptSystem51;      // IE, IP
extern PeripheralModule InterruptSystem52;      // IE, IP, IPH
extern PeripheralModule InterruptSystem251S;    // IE0, IPL0, IPH0
extern PeripheralModule InterruptSystem552;     // IEN0, IEN1, IP0, IP0H, IP1, IP1H
extern PeripheralModule InterruptSystemS554;    // IE, IEA, IP, IPH, IPA, IPAH
extern PeripheralModule InterruptSystem51XC;    // IE0, IE1, IPL0, IPL1, IPH0, IPH1 (E8h/F8h/F7h)
extern PeripheralModule InterruptSystemAD812;   // IE, IE2, IP
extern PeripheralModule InterruptSystemAD824;   // IE, IEIP2, IP with the fast-interrupt clock
extern PeripheralModule InterruptSystemAD831;   // IE, IEIP2, IP
extern PeripheralModule InterruptSystemDallas;  // IE, IP, EIE, EIP, EXIF
extern PeripheralModule InterruptSystem505;     // IE, IP, EIE, EIP
extern PeripheralModule InterruptSystem1200;    // IE, IP, EIE, EIP, EXIF with their reset values
extern PeripheralModule InterruptSystemIC2;     // IE0, IE1, IPL0, IPL1, IPH0, IPH1 (B1h/B2h/B3h)
extern PeripheralModule InterruptSystem660;     // IEN0, IEN1, IP, IPH
extern PeripheralModule InterruptSystemV660;    // IEN0, IEN1, IP0, IP0H, IP1, IP1H (91h/92h)
extern PeripheralModule InterruptSystemUpsd;    // IE, IEA, IP, IPA

}  // namespace mavo

namespace mavo {

// External-interrupt modules.
extern PeripheralModule ExternalInterrupts;        // INT0/INT1 on P3.2/P3.3
extern PeripheralModule ExternalInterruptsXicon;   // plus INT2/INT3 on P4.3/P4.2 (XICON)
extern PeripheralModule ExternalInterruptsDallas;  // plus INT2..INT5 on P1.4..P1.7 (EXIF)
extern PeripheralModule ExternalInterrupts400;     // as Dallas, INT2..INT5 share one vector
extern PeripheralModule ExternalInterrupts58;      // as Dallas, C9h selects clear-on-vector
extern PeripheralModule ExternalInterrupts251;     // INT0/INT1 ending idle with PCON.RPD
extern PeripheralModule ExternalInterrupts5111;    // INT1 on P4.3
extern PeripheralModule ExternalInterrupts5121;    // INT1 and the RxD/CPRES requests (ISEL BAh)
extern PeripheralModule ExternalInterrupts5122;    // the same with ISEL at A1h
extern PeripheralModule Nmi251G;                   // NMI pin VTR

}  // namespace mavo

namespace mavo {


}  // namespace mavo
