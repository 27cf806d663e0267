// The device table: each device key with its modules in list order. The order of a list is
// the order of every fan-out (module events, registration, reset, window refresh).
//
// A row lists its modules in device order: the CPU core and clock module first, the add-on
// module always last; between them the power modes, the interrupt system, the external
// interrupts and the peripherals. Modules that share a submenu stand between its begin
// pseudo-module (MenuPortsBegin, MenuSerialBegin, MenuTimerBegin, MenuCanBegin) and MenuEnd;
// a begin/end pair enters a row together with the first module it brackets. A new module is
// inserted into the row of every key that has it, at its place in that device's order, e.g.
//     {"52",  Modules<&Core52, &Pcon52, ..., &MenuPortsBegin, &Port0, ..., &MenuEnd, &AddonModule>},
#include "core/device_table.h"

#include "core/addon_module.h"
#include "core/clock.h"
#include "core/cores.h"
#include "core/subclock.h"
#include "core/aux_interrupts.h"
#include "core/interrupts.h"
#include "core/power_modes.h"
#include "core/menu_modules.h"
#include "ports/port_model.h"
#include "serial/serial_channel.h"
#include "timing/timer01.h"
#include "timing/timer2.h"
#include "timing/timer3.h"

namespace mavo {

namespace {

// A null-terminated module list; rows with the same modules share one list.
template <PeripheralModule*... List>
PeripheralModule* Modules[] = {List..., nullptr};

}  // namespace

// SP35: its CPU core, then the groups its option flags leave out (bit set = group left out),
// in list order; ApplyDeviceOptions rebuilds Sp35Modules from them at every start.
PeripheralModule* const* const Sp35Core = Modules<&CoreSP35>;
const OptionGroup Sp35Groups[] = {
    {0x01, Modules<&InterruptSystem52>},  // the interrupt system with IPH, as in "52"
    {0x08, Modules<&ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd>},  // external interrupts; "I/O-&Ports": Port 0, Port 1, Port 2, Port 3
    {0x02, Modules<&SerialModule>},  // the serial channel of "52"
    {0x04, Modules<&MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd>},  // "&Timer": Timer 0, Timer 1, Timer 2
};
const int Sp35GroupCount = sizeof(Sp35Groups) / sizeof(Sp35Groups[0]);
PeripheralModule* Sp35Modules[Sp35ListCapacity] = {&AddonModule, nullptr};

const DeviceEntry DeviceTable[DeviceCount + 1] = {
    {"52",         Modules<&CoreStandard, &PowerStandard, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"51",         Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"51R",        Modules<&CoreStandard, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51R+",       Modules<&Core51RPlus, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51R2H",      Modules<&Core51R2H, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51R2",       Modules<&Core51R2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"52X2",       Modules<&Core52X2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51X",        Modules<&CoreGlobalX2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"52X",        Modules<&CoreGlobalX2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"54X",        Modules<&CoreGlobalX2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51XR",       Modules<&CoreGlobalX2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51XC",       Modules<&Core51XC, &PowerPof, &InterruptSystem51XC, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51XC2",      Modules<&Core51XC2, &PowerPof, &InterruptSystem51XC, &ExternalInterrupts, &MenuPortsBegin, &Port1Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51AC2",      Modules<&Core51XC, &PowerPof, &InterruptSystem51XC, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51AC3",      Modules<&Core51AC3, &PowerPof, &InterruptSystem51XC, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"ATXC3",      Modules<&Core51AC3, &PowerPof, &InterruptSystem51XC, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"5115",       Modules<&Core51XC2, &PowerPof, &InterruptSystem51XC, &ExternalInterrupts, &MenuPortsBegin, &Port1Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51IC2",      Modules<&Core51IC2, &SubClockIc2, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51RB2",      Modules<&Core51RB2, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51RC2",      Modules<&Core51RB2, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51RD2",      Modules<&Core51RD2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"ATRD2",      Modules<&CoreATxD2, &SubClockIc2, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"ATED2",      Modules<&CoreATxD2, &SubClockIc2, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"ATID2",      Modules<&CoreATxD2, &SubClockIc2, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"ATRE2",      Modules<&CoreATRE2, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"ATIE2",      Modules<&CoreATRE2, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51U",        Modules<&CoreGlobalX2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"53",         Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"54",         Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterruptsXicon, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"51W",        Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterruptsXicon, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"52W",        Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterruptsXicon, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"58",         Modules<&InterruptSystemDallas, &ExternalInterrupts58, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSmod, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule58, &MenuEnd, &AddonModule>},
    {"468",        Modules<&InterruptSystemDallas, &ExternalInterrupts58, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSmod, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule58, &MenuEnd, &AddonModule>},
    {"RH051",      Modules<&CoreStandard, &PowerNone, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"AD812",      Modules<&CoreAD812, &PowerStandard, &InterruptSystemAD812, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD814",      Modules<&CoreAD814, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port1ModuleAducTwoDigital, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD816",      Modules<&CoreAD816, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducTwoDigital, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD824",      Modules<&CoreAD824, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducTwoDigital, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD831",      Modules<&CoreAD831, &PowerAduc, &InterruptSystemAD831, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD832",      Modules<&CoreAD832, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD834",      Modules<&CoreAD834, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducTwoDigital, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD836",      Modules<&CoreAD836, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducTwoDigital, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD841",      Modules<&CoreAD841, &PowerAduc, &InterruptSystemAD831, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD842",      Modules<&CoreAD842, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD843",      Modules<&CoreAD842, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD844",      Modules<&CoreAD844, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducTwoDigital, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"AD845",      Modules<&CoreAD845, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ModuleAD845, &MenuEnd, &AddonModule>},
    {"AD847",      Modules<&CoreAD847, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ModuleAD845, &MenuEnd, &AddonModule>},
    {"AD848",      Modules<&CoreAD848, &PowerAduc, &InterruptSystemAD824, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1ModuleAducAnalog, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ModuleAD845, &MenuEnd, &AddonModule>},
    {"552",        Modules<&CoreStandard, &Power552, &InterruptSystem552, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"554",        Modules<&Core554, &Power552, &InterruptSystem552, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"591",        Modules<&Core591, &Power591, &InterruptSystem552, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"652",        Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"51M",        Modules<&Core51M, &PowerPcona, &InterruptSystem552, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2MXModule, &MenuEnd, &AddonModule>},
    {"310",        Modules<&PowerStandard, &InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"320",        Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"390",        Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module390, &Timer2ExtModule390, &MenuEnd, &AddonModule>},
    {"400",        Modules<&InterruptSystemDallas, &ExternalInterrupts400, &MenuPortsBegin, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module390, &Timer2ExtModule390, &Timer3Module, &MenuEnd, &AddonModule>},
    {"520",        Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"530",        Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"5240",       Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"5250",       Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"7651",       Modules<&PowerStandard, &InterruptSystemDallas, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"1200",       Modules<&InterruptSystem1200, &AuxInterrupts, &Power1200, &ExternalInterruptsDallas, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"1210",       Modules<&InterruptSystem1200, &AuxInterrupts, &Power1200, &ExternalInterruptsDallas, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"1211",       Modules<&InterruptSystem1200, &AuxInterrupts, &Power1200, &ExternalInterruptsDallas, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"1212",       Modules<&InterruptSystem1200, &AuxInterrupts, &Power1200, &ExternalInterruptsDallas, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"251S",       Modules<&Core251S, &PowerStandard, &InterruptSystem251S, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"251T",       Modules<&Core251S, &PowerStandard, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModule251T, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"251G",       Modules<&Core251G, &PowerStandard, &InterruptSystemIC2, &ExternalInterrupts251, &Nmi251G, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"251A",       Modules<&Core251G, &Power251A, &InterruptSystemIC2, &ExternalInterrupts251, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"5101",       Modules<&CoreGlobalX2, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port1Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"5103",       Modules<&Core5103, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"5111",       Modules<&Core5111, &SubClock5111, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts5111, &MenuTimerBegin, &Timer0Module5111, &Timer1Module5111, &MenuEnd, &AddonModule>},
    {"5112",       Modules<&Core5111, &SubClock5111, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts5111, &MenuPortsBegin, &Port0Module, &Port2Module, &MenuEnd, &MenuTimerBegin, &Timer0Module5111, &Timer1Module5111, &MenuEnd, &AddonModule>},
    {"5121",       Modules<&Core5121, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts5121, &MenuPortsBegin, &Port0Module, &Port1Module5121, &Port2Module, &Port3Module5121, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"5122",       Modules<&Core5122, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts5122, &MenuPortsBegin, &Port0Module5122, &Port1Module5122, &Port2Module5122, &Port3Module5122, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"5131",       Modules<&Core5131, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"5132",       Modules<&Core5132, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"51SND1",     Modules<&Core5132, &PowerPof, &InterruptSystemIC2, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"660",        Modules<&Core660, &PowerPof, &InterruptSystem660, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModuleS0Con, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule660, &MenuEnd, &AddonModule>},
    {"669",        Modules<&Core51M, &PowerPcona, &InterruptSystem552, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"V660",       Modules<&Core660, &PowerPof, &InterruptSystemV660, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModuleS0Con, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule660, &MenuEnd, &AddonModule>},
    {"V662",       Modules<&Core660, &PowerPof, &InterruptSystemV660, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModuleS0Con, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule660, &MenuEnd, &AddonModule>},
    {"V664",       Modules<&Core660, &PowerPof, &InterruptSystemV660, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModuleS0Con, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule660, &MenuEnd, &AddonModule>},
    {"505",        Modules<&Power505, &InterruptSystem505, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"SST5X",      Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"SSTF5X",     Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {"S554",       Modules<&CoreS554, &PowerS554, &InterruptSystemS554, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"S554R",      Modules<&CoreS554R, &PowerS554, &InterruptSystemS554, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"1051",       Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port1ModuleX051, &Port3ModuleX051, &MenuEnd, &MenuTimerBegin, &Timer0Module, &MenuEnd, &AddonModule>},
    {"x051",       Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port1ModuleX051, &Port3ModuleX051, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"AT51",       Modules<&CoreAT51, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"AT52",       Modules<&CoreAT51, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"AT51R",      Modules<&CoreAT51, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"AT53",       Modules<&CoreAT53, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"8252",       Modules<&CoreAT53, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"8253",       Modules<&Core8253, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"uPSD33",     Modules<&CoreUpsd33, &PowerStandard, &InterruptSystemUpsd, &ExternalInterrupts, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ModuleUpsd, &MenuEnd, &AddonModule>},
    {"AT89LP2052", Modules<&CoreLP, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &AddonModule>},
    {"AT89LP4052", Modules<&CoreLP, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &AddonModule>},
    {"DR8051CPU",  Modules<&InterruptSystemDallas, &AddonModule>},
    {"DR8051",     Modules<&InterruptSystemDallas, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"DR8051XP",   Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"DR80390CPU", Modules<&InterruptSystemDallas, &AddonModule>},
    {"DR80390",    Modules<&InterruptSystemDallas, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"DR80390XP",  Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"DP8051CPU",  Modules<&InterruptSystemDallas, &AddonModule>},
    {"DP8051",     Modules<&InterruptSystemDallas, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"DP8051XP",   Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"DP80390CPU", Modules<&InterruptSystemDallas, &AddonModule>},
    {"DP80390",    Modules<&InterruptSystemDallas, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"DP80390XP",  Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51FP1",      Modules<&CoreStandard, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"AN21",       Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"FX",         Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"FX2",        Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"5000",       Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"420",        Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"550",        Modules<&InterruptSystemDallas, &ExternalInterruptsDallas, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuSerialBegin, &SerialModuleSuffixed, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"51G",        Modules<&CoreStandard, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"575",        Modules<&CoreStandard, &PowerPof, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2ExtModule, &MenuEnd, &AddonModule>},
    {"562",        Modules<&CoreStandard, &Power552, &InterruptSystem552, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"750",        Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"751",        Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"752",        Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"558",        Modules<&CoreStandard, &Power552, &InterruptSystem552, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"592",        Modules<&CoreStandard, &Power552, &InterruptSystem552, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"354",        Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"374",        Modules<&CoreStandard, &PowerStandard, &InterruptSystem51, &ExternalInterrupts, &MenuPortsBegin, &Port0Module, &Port1Module, &Port2Module, &Port3Module, &MenuEnd, &MenuTimerBegin, &Timer0Module, &Timer1Module, &MenuEnd, &AddonModule>},
    {"issi",       Modules<&PowerStandard, &InterruptSystemDallas, &AddonModule>},
    {"SP35",       Sp35Modules},
    {"RF24E2",     Modules<&CoreStandard, &PowerStandard, &InterruptSystem52, &ExternalInterrupts, &MenuPortsBegin, &Port1ModuleVtrOnly, &Port3Module, &MenuEnd, &SerialModule, &MenuTimerBegin, &Timer0Module, &Timer1Module, &Timer2Module, &MenuEnd, &AddonModule>},
    {nullptr,       nullptr},
};

}  // namespace mavo
