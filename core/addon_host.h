// The add-on library host: loads the add-on peripheral libraries of the parameter line,
// calls their entry points with the VrexLibraryEvent codes, and keeps the run-time tables of the
// add-on module that the Vrex services fill.
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "core/sim_timer.h"
#include "include/mavo_addon.h"

namespace mavo {

// Relays of the add-on module (core/addon_module.cpp). The add-on host sets them, and points
// the module record at its tables, when the module library is loaded.
extern void (*AddonNotifyRelay)(int argument);
extern void (*AddonHostResetRelay)();

namespace addon {

constexpr int WatchCapacity = 200;  // the last entry stays empty: the end of the list
constexpr int VtrCapacity = 100;
constexpr int SourceCapacity = 20;
constexpr int MenuItemCapacity = 20;
constexpr int SymbolCapacity = 300;
constexpr int TimerCapacity = 100;
constexpr int NameSize = 32;  // SFR and VTR names: at most 31 characters

// Storage of an array VTR: element type (0 byte, 1 word, 2 long, 3 float), count, and the
// host memory that holds the elements.
struct VtrArray {
    uint8_t ElementType;
    uint32_t Count;
    void* Storage;
};

// Run-time tables. Each list ends as its module list must: watches with a null callback,
// VTRs and symbols with a null name, sources with vector FFFFh, menu items with kind -1.
extern WatchRecord Watches[WatchCapacity];
extern VtrRecord Vtrs[VtrCapacity + 1];
extern char VtrNames[VtrCapacity][NameSize];
extern VtrArray VtrArrays[VtrCapacity];
extern InterruptSource Sources[SourceCapacity + 1];
extern PeripheralWindow MenuItems[MenuItemCapacity + 1];
extern SfrDefinition Symbols[SymbolCapacity + 1];
extern char SymbolNames[SymbolCapacity][NameSize];
extern SimTimer Timers[TimerCapacity];

// Entries in use. The first four are the cursors a library's declined start rolls back.
extern int WatchCount;
extern int TimerCount;
extern int SourceCount;
extern int MenuItemCount;
extern int VtrCount;
extern int SymbolCount;

// 0 until ModuleEvent::StartComplete: watches set before are registered with the device's.
extern bool WatchesLive;

// The record VrexGetExtInfo hands out; its Start part is the argument of VREX_EVENT_START.
extern VrexInfo Info;

// The callback a library registered with VrexRegisterExecCallBack (dropped at stop).
extern void* ExecCallback;

// Timer t (a pointer the services handed out) or null when it is none of the table's.
SimTimer* TimerOf(VrexTimer* t);

}  // namespace addon

}  // namespace mavo
