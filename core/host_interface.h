// Records shared between the module and its host debugger.
//
// The layouts are fixed byte for byte for a 32-bit target (little endian, 32-bit pointers).
// Every record keeps its members in the defined order and widths, with explicit reserved
// padding, so that the defined offsets hold on an ILP32 build (checked by layout_check.cpp,
// compiled with -m32). A 64-bit build widens the pointers and keeps the order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mavo {

using WindowHandle = void*;  // an opaque window handle of the window layer
using VtrHandle = void*;     // an opaque VTR handle of the host

// Memory-space tags: the top byte of a tagged address.
namespace Space {
constexpr uint32_t Xdata = 0x01000000u;
constexpr uint32_t ExtraRow = 0xFA000000u;  // extra flash row, PSD register block
constexpr uint32_t Eeprom = 0xFB000000u;    // data EEPROM and data flash
constexpr uint32_t Sfr = 0xF0000000u;
constexpr uint32_t Code = 0xFF000000u;
constexpr uint32_t IndirectRam = 0xF3000000u;
constexpr uint32_t TagMask = 0xFF000000u;
constexpr uint32_t AddressMask = 0x00FFFFFFu;
}  // namespace Space

constexpr uint32_t SfrAddress(uint32_t sfr) { return Space::Sfr | sfr; }

namespace HostFlag {
constexpr uint32_t InstructionAccess = 0x08;
constexpr uint32_t ResetRequest = 0x40;
constexpr uint32_t TriggerReset = 0x80;
constexpr uint32_t DebuggerAccess = 0x40000;
}  // namespace HostFlag

namespace HostRequest {
constexpr uint32_t UpdateWindows = 22;
constexpr uint32_t GetTargetKey = 46;
constexpr uint32_t SetTargetKey = 47;
}  // namespace HostRequest

// Argument of HostRequest::SetTargetKey.
struct TargetKeyText {
    const char* Key;
    const char* Text;
};

namespace ModuleEvent {
constexpr int Stop = 0;
constexpr int Start = 1;
constexpr int ClockChanging = 2;
constexpr int ClockChanged = 3;
constexpr int CpuHalted = 4;
constexpr int CpuResumed = 5;
constexpr int PowerDownEntered = 7;
constexpr int PowerDownLeft = 8;
constexpr int StartComplete = 9;
}  // namespace ModuleEvent

// VTR type codes of the host.
namespace VtrType {
constexpr uint16_t Bit = 1;
constexpr uint16_t Byte = 3;
constexpr uint16_t Word32 = 5;  // four-byte value: serial, I2C and SPI data
constexpr uint16_t Word16 = 7;  // 16-bit value (the CSIOP address)
constexpr uint16_t Uint32 = 9;
constexpr uint16_t Float = 10;
constexpr uint16_t Double = 11;
}  // namespace VtrType

// Size in bytes of a VTR value of the given type, 0 for an unknown type.
constexpr uint32_t VtrTypeSize(uint16_t type) {
    switch (type) {
    case VtrType::Bit:
    case VtrType::Byte: return 1;
    case VtrType::Word16: return 2;
    case VtrType::Word32:
    case VtrType::Uint32:
    case VtrType::Float: return 4;
    case VtrType::Double: return 8;
    default: return 0;
    }
}

#pragma pack(push, 1)
// One entry of an SFR group; a group ends with an entry whose address is 0.
struct SfrGroupEntry {
    uint32_t Address;  // 0xF0000000 | SFR number
    uint16_t Mask;
};

// One watch. The host keeps the pointer and owns the first eight bytes.
struct WatchRecord {
    uint8_t HostReserved[8];
    void (*Callback)();
    uintptr_t Target;  // tagged address, or the address of a VtrRecord's handle word
    uint8_t Access;    // 2 read, 4 write, 6 both
    uint16_t Size;     // 1 for an SFR, 0xFFFF for a VTR, else a byte count
    uint8_t Zero1;
    uint16_t Mask;
    uint8_t Zero2;
};

// One SFR or bit symbol, chained into the host's symbol list.
struct SfrDefinition {
    SfrDefinition* Next;
    uint32_t Zero0;
    const char* Name;
    uint32_t Zero1;
    uint16_t Kind;  // 0x0200 SFR, 0x0080 bit
    uint8_t Marker;  // 0x0C
    uint32_t Address;
    uint8_t Zero2[5];
    const uint8_t* Type;  // shared type descriptor
    uint8_t Space;        // 0xF0 SFR, 0xF1 bit
    uint8_t Zero3[3];
    uint16_t BitNumber;
    uint8_t Zero4[24];
};
#pragma pack(pop)

namespace WatchAccess {
constexpr uint8_t Read = 2;
constexpr uint8_t Write = 4;
constexpr uint8_t ReadWrite = 6;
}  // namespace WatchAccess

constexpr uint16_t WatchSizeVtr = 0xFFFF;

namespace SymbolKind {
constexpr uint16_t Sfr = 0x0200;
constexpr uint16_t Bit = 0x0080;
}  // namespace SymbolKind

// The initial value of a VTR, eight bytes wide.
union alignas(8) VtrValue {
    uint8_t Byte;
    uint16_t Word;
    uint32_t Dword;
    float Float;
    double Double;
    uint8_t Raw[8];
};

struct VtrRecord {
    const char* Name;  // null ends a list
    uint16_t Type;
    uint16_t Reserved;
    VtrHandle Handle;  // null until defined
    VtrValue Initial;
};

struct ResetRecord {
    const SfrGroupEntry* Group;
    uint16_t* Values;
    void (*Callback)();
};

// An SFR bit reference with its label, as the interrupt window shows it.
struct SfrBitLabel {
    uint32_t Sfr;  // tagged SFR address, 0 for none
    uint16_t Mask;
    uint16_t Reserved;
    const char* Label;
};

#pragma pack(push, 2)
struct SfrBit {
    uint32_t Sfr;
    uint16_t Mask;
};
#pragma pack(pop)

namespace SourceFlag {
constexpr uint16_t FixedLevel = 0x08;
constexpr uint16_t ModeEnables = 0x10;
constexpr uint16_t ModeDisables = 0x20;
constexpr uint16_t FromNmi = 0x40;
constexpr uint16_t NotGatedByEa = 0x100;
}  // namespace SourceFlag

struct InterruptSource {
    InterruptSource* Next;
    uint16_t State;
    uint16_t Vector;  // 0xFFFF ends a module's list
    const char* Name;
    SfrBitLabel ModeSfr;
    SfrBitLabel RequestSfr;
    SfrBitLabel EnableSfr;
    SfrBitLabel PrioritySfr;
    SfrBit PriorityHighSfr;
    uint16_t Order;
    uint16_t ClearOnVector;
    uint16_t Flags;
    uint16_t Slots[5];
};

constexpr uint16_t EndOfSources = 0xFFFF;

struct WindowState {
    int32_t Reopen;
    WindowHandle Window;
    uint32_t Reserved;
    int32_t Rect[4];  // left, top, right, bottom; left -1: no saved position
    void (*Update)();
    void (*Close)(WindowState*);
};

struct PeripheralWindow;
using WindowOpenCallback = void (*)(PeripheralWindow*);

namespace WindowKind {
constexpr int32_t Item = 1;
constexpr int32_t SubmenuBegin = 2;
constexpr int32_t SubmenuEnd = -2;
constexpr int32_t End = -1;
}  // namespace WindowKind

struct PeripheralWindow {
    int32_t Kind;
    const char* MenuText;
    WindowOpenCallback Open;
    uint32_t Reserved;
    int32_t DialogId;
    WindowState* State;
};

struct PeripheralModule {
    int (*Event)(int code);
    ResetRecord* Reset;
    WatchRecord* Watches;
    VtrRecord* Vtrs;
    InterruptSource* Sources;
    PeripheralWindow* Windows;
    SfrDefinition* Symbols;
    uint32_t Registered;
};

// A lock of the host; the module only leaves and re-enters it.
struct HostLock {
    void (*Enter)(HostLock*);
    void (*Leave)(HostLock*);
};

using OpcodeHandler = void (*)();

// The host's service table.
struct HostServices {
    uint32_t Size;  // 2864
    uint8_t Reserved4[2];
    uint16_t CpuFamily;
    uint16_t AddressModel;
    uint8_t Reserved10[10];
    uint32_t Flags;
    uint8_t Reserved24[12];
    SfrDefinition* SfrSymbols;
    uint8_t Reserved40[96];
    OpcodeHandler* OpcodeHandlers;  // 256 entries, may be null
    uint8_t Reserved140[28];
    void* ExecCallback;
    void (*NotifyCallback)(int);
    uint8_t* DeviceStateBlock;
    uint8_t Reserved180[60];
    uint32_t HostInfoWord;
    uint8_t Reserved244[8];
    WindowHandle MainWindow;
    uint32_t PrintMessageId;
    PeripheralWindow* WindowList;
    uint8_t Reserved264[16];
    WindowHandle ActiveWindow;
    uint8_t StopRequest;
    uint8_t Reserved285[3];
    uint32_t ProgramCounter;
    uint8_t Reserved292[4];
    uint64_t CycleCount;
    int32_t StateAdjust;
    uint8_t Reserved308[12];
    uint32_t XtalFrequency;
    void* VtrTable;  // 23-byte host records, name pointer first
    uint8_t Reserved328[4];
    uint32_t VtrCount;
    uint8_t Reserved336[42];
    int16_t InterruptTaken;
    uint8_t Sleeping;
    uint8_t Reserved381[2];
    uint8_t InterruptsChanged;
    uint32_t VectorAddress;
    uint8_t Reserved388[80];
    uint32_t (*ReadCode)(uint32_t address, uint8_t* out);  // reads one code byte, returns it
    uint8_t Reserved472[4];
    int32_t (*ReadMemory)(uint32_t address, uint32_t count, void* buffer);
    int32_t (*WriteMemory)(uint32_t address, uint32_t count, const void* buffer);
    uint8_t Reserved484[12];
    void (*GetRegisters)(void* record);
    uint8_t Reserved500[4];
    void (*DeclareMemory)(uint32_t space, uint32_t start, uint32_t size);
    uint8_t Reserved508[24];
    VtrHandle (*DefineVTR)(const char* name, uint16_t type);
    void (*WriteVTR)(VtrHandle handle, const void* value);
    void (*ReadVTR)(VtrHandle handle, void* out);
    VtrHandle (*FindVTR)(const char* name);
    void (*ReadSFR)(const SfrGroupEntry* group, uint16_t* previous, uint16_t* current);
    void (*WriteSFR)(const SfrGroupEntry* group, const uint16_t* values);
    void (*SetSFRReadValue)(uint32_t value);
    int32_t (*IsCurrentAccess)(uint32_t address, uint32_t mask);
    void (*ResetCallback)(int);
    void (*SetWatch)(WatchRecord* watch);
    uint16_t (*CreateTimer)(uint32_t dueLow, uint32_t dueHigh, void (*callback)());
    void (*CancelTimer)(uint16_t handle);
    void (*InterruptCallback)();
    uint8_t Reserved584[4];
    void (*UpdateWindowsCallback)();
    uint8_t Reserved592[12];
    void* (*Request)(uint32_t code, void* argument);
    int32_t (*ExecuteCommand)(const char* text, uint32_t length);
    void (*PrintText)(const char* text);
    uint8_t Reserved616[8];
    void* (*AllocateMemory)(uint32_t size, uint32_t kind);
    uint8_t Reserved628[56];
    const void* (*GetSymbolByName)(const char* name);
    const void* (*GetSymbolByValue)(uint32_t value, uint32_t value2, uint32_t key);
    uint8_t Reserved692[12];
    uint16_t* SfrAttributes;
    uint8_t Reserved708[4];
    uint8_t ActiveInterruptLevels;
    uint8_t Reserved713;
    uint8_t InterruptGate;
    uint8_t Reserved715[5];
    uint32_t MovxPageSfr;
    uint32_t* InstructionTimes;  // 256 state counts, one per opcode
    uint8_t Reserved728[12];
    double (*CyclesToTime)(uint32_t low, uint32_t high);  // may be null
    uint32_t* LastMemoryAddress;
    uint8_t Reserved748[2056];
    uint32_t SimulationThreadId;
    HostLock* SimulationLock;  // may be null
    uint8_t Reserved2812[52];
};

constexpr uint32_t HostServicesSize = 2864;

#pragma pack(push, 1)
// The host's start record.
struct HostStartRecord {
    uint8_t Reserved0[260];
    char BasePath[520];
    char ParameterLine[1804];
    uint32_t TargetInfoWord;
    uint8_t TargetInfoBlock[812];
    uint8_t StartOptions;
    uint8_t Reserved3401[1888];
    uint32_t CodeSize;
    uint8_t Reserved5293[9];
    uint8_t XramOptionByte;
    uint32_t XramOptionWord;
    uint32_t XramSize;
    uint8_t Reserved5311[2309];
    char** ExtraLibraries;  // null-terminated list, may be null
};
#pragma pack(pop)

// Exported entry points of the module.
extern "C" {
using EnumQx351Fn = int32_t (*)(void* record, int32_t code);
using DllQx3CapFn = int32_t (*)(int32_t code, void* argument);
}

namespace EnumCode {
constexpr int32_t Attach = 0;
constexpr int32_t Stop = 1;
constexpr int32_t Start = 2;
constexpr int32_t RestoreWindows = 3;
}  // namespace EnumCode

}  // namespace mavo
