// Compile-time check of the host record layouts. Built with -m32 it checks every byte offset
// the host relies on; the native build checks the sizes that do not depend on pointer width.
#include <cstddef>

#include "core/host_interface.h"
#include "core/sim_timer.h"

using namespace mavo;

// A size of 6 is no multiple of 4, so the record cannot have 4-byte alignment. Entries of a group
// array such as InterruptSfrGroup therefore lie 6 bytes apart.
static_assert(sizeof(SfrGroupEntry) == 6);
static_assert(sizeof(HostServices) % 4 == 0);

#if defined(__i386__)
// The message is built from the type and member names, so a failed check reads, for example,
// "HostServices.Sleeping".
#define AT(type, member, offset) static_assert(offsetof(type, member) == (offset), #type "." #member)

static_assert(sizeof(void*) == 4);
static_assert(sizeof(HostServices) == 2864);
// A member inserted or resized shifts those behind it, so the first failing line of a block shows
// roughly where the layout moved.
AT(HostServices, Size, 0);
AT(HostServices, CpuFamily, 6);
AT(HostServices, AddressModel, 8);
AT(HostServices, Flags, 20);
AT(HostServices, SfrSymbols, 36);
AT(HostServices, OpcodeHandlers, 136);
AT(HostServices, ExecCallback, 168);
AT(HostServices, NotifyCallback, 172);
AT(HostServices, DeviceStateBlock, 176);
AT(HostServices, HostInfoWord, 240);
AT(HostServices, MainWindow, 252);
AT(HostServices, PrintMessageId, 256);
AT(HostServices, WindowList, 260);
AT(HostServices, ActiveWindow, 280);
AT(HostServices, StopRequest, 284);
AT(HostServices, ProgramCounter, 288);
AT(HostServices, CycleCount, 296);
AT(HostServices, StateAdjust, 304);
AT(HostServices, XtalFrequency, 320);
AT(HostServices, VtrTable, 324);
AT(HostServices, VtrCount, 332);
AT(HostServices, InterruptTaken, 378);
AT(HostServices, Sleeping, 380);
// The next member starts at 384, which leaves this flag a single byte; a wider type would push
// VectorAddress out of place.
AT(HostServices, InterruptsChanged, 383);
AT(HostServices, VectorAddress, 384);
AT(HostServices, ReadCode, 468);
AT(HostServices, ReadMemory, 476);
AT(HostServices, WriteMemory, 480);
AT(HostServices, GetRegisters, 496);
AT(HostServices, DeclareMemory, 504);
AT(HostServices, DefineVTR, 532);
AT(HostServices, WriteVTR, 536);
AT(HostServices, ReadVTR, 540);
AT(HostServices, FindVTR, 544);
AT(HostServices, ReadSFR, 548);
AT(HostServices, WriteSFR, 552);
AT(HostServices, SetSFRReadValue, 556);
AT(HostServices, IsCurrentAccess, 560);
AT(HostServices, ResetCallback, 564);
AT(HostServices, SetWatch, 568);
AT(HostServices, CreateTimer, 572);
AT(HostServices, CancelTimer, 576);
AT(HostServices, InterruptCallback, 580);
AT(HostServices, UpdateWindowsCallback, 588);
AT(HostServices, Request, 604);
AT(HostServices, ExecuteCommand, 608);
AT(HostServices, PrintText, 612);
AT(HostServices, AllocateMemory, 624);
AT(HostServices, GetSymbolByName, 684);
AT(HostServices, GetSymbolByValue, 688);
AT(HostServices, SfrAttributes, 704);
AT(HostServices, ActiveInterruptLevels, 712);
AT(HostServices, InterruptGate, 714);
AT(HostServices, MovxPageSfr, 720);
AT(HostServices, InstructionTimes, 724);
AT(HostServices, CyclesToTime, 740);
AT(HostServices, LastMemoryAddress, 744);
// The 2060 bytes after the start of LastMemoryAddress at 744 have no checks of their own. A change
// of size among them shows up here.
AT(HostServices, SimulationThreadId, 2804);
AT(HostServices, SimulationLock, 2808);

AT(HostStartRecord, BasePath, 260);
AT(HostStartRecord, ParameterLine, 780);
AT(HostStartRecord, TargetInfoWord, 2584);
AT(HostStartRecord, TargetInfoBlock, 2588);
AT(HostStartRecord, StartOptions, 3400);
// An odd offset such as this one holds only while the record is packed. Natural alignment would
// move any wider member to an even address.
AT(HostStartRecord, CodeSize, 5289);
AT(HostStartRecord, XramOptionByte, 5302);
AT(HostStartRecord, XramOptionWord, 5303);
AT(HostStartRecord, XramSize, 5307);
AT(HostStartRecord, ExtraLibraries, 7620);

// Watch records form arrays with a stride of 23 bytes: the Mask of the second entry lies at 23 +
// 20 = 43. Padding the record to 24 would shift every entry but the first.
static_assert(sizeof(WatchRecord) == 23);
AT(WatchRecord, Callback, 8);
AT(WatchRecord, Target, 12);
AT(WatchRecord, Access, 16);
AT(WatchRecord, Size, 17);
AT(WatchRecord, Mask, 20);

static_assert(sizeof(SfrDefinition) == 62);
AT(SfrDefinition, Name, 8);
AT(SfrDefinition, Kind, 16);
AT(SfrDefinition, Marker, 18);
AT(SfrDefinition, Address, 19);
AT(SfrDefinition, Type, 28);
AT(SfrDefinition, Space, 32);
AT(SfrDefinition, BitNumber, 36);

static_assert(sizeof(VtrRecord) == 24);
AT(VtrRecord, Type, 4);
AT(VtrRecord, Handle, 8);
AT(VtrRecord, Initial, 16);

static_assert(sizeof(ResetRecord) == 12);
// Matches the eight 4-byte values of a module initializer, 8 * 4 = 32. The window entry below has
// six, 6 * 4 = 24.
static_assert(sizeof(PeripheralModule) == 32);
static_assert(sizeof(PeripheralWindow) == 24);
AT(PeripheralWindow, DialogId, 16);
AT(PeripheralWindow, State, 20);
static_assert(sizeof(WindowState) == 36);
AT(WindowState, Rect, 12);
AT(WindowState, Update, 28);
AT(WindowState, Close, 32);

static_assert(sizeof(InterruptSource) == 84);
AT(InterruptSource, Vector, 6);
AT(InterruptSource, Name, 8);
AT(InterruptSource, ModeSfr, 12);
AT(InterruptSource, RequestSfr, 24);
AT(InterruptSource, EnableSfr, 36);
AT(InterruptSource, PrioritySfr, 48);
// The SFR fields before this one are 12 bytes apart, but Order follows after only 6, so this field
// has to be smaller than theirs.
AT(InterruptSource, PriorityHighSfr, 60);
AT(InterruptSource, Order, 66);
AT(InterruptSource, ClearOnVector, 68);
AT(InterruptSource, Flags, 70);
AT(InterruptSource, Slots, 72);

static_assert(sizeof(SimTimer) == 20);
AT(SimTimer, Handle, 4);
AT(SimTimer, Slot, 6);
// Due has 8 bytes up to Delay at 16, and Delay fills the last 4 of the 20.
AT(SimTimer, Due, 8);
AT(SimTimer, Delay, 16);
#undef AT
#endif
