/* Add-on peripheral libraries for Mavo.
 *
 * An add-on is a shared library named with -D in the parameter line (a relative name is
 * looked for in the directory of the host's base path). It exports one function,
 *
 *     int VrexEntry(int event, void *argument);
 *
 * which the module calls with the VrexLibraryEvent codes below, and it takes part in the
 * simulation through the Vrex services declared here: it defines SFRs, VTRs, interrupt
 * sources, watches, timers and menu items, and reads and writes the simulated chip.
 *
 * Linking. The services are plain C functions exported by libmavo.so. Build the add-on
 * without linking libmavo.so (the services stay undefined in the library, which is what a
 * Linux shared library allows by default). Before the module loads its add-ons it makes its
 * own exports global, so the loader binds the services to the running module however the
 * host loaded it. An add-on is loaded with every symbol bound at once: one that needs a
 * service the module lacks is refused like a missing library.
 *
 * Threads. VrexEntry, watches and timers are called on the host's simulation thread, except
 * VREX_EVENT_NOTIFY (the host's notification thread) and VREX_EVENT_STOP. Only
 * VrexExecuteCommand deals with the host's simulation lock.
 */
#ifndef MAVO_ADDON_H
#define MAVO_ADDON_H

#include <stdint.h>

#if defined(__GNUC__)
#define VREX_API __attribute__((visibility("default")))
#define VREX_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define VREX_API
#define VREX_PRINTF(f, a)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* --- Entry point -------------------------------------------------------------------- */

/* First argument of VrexEntry. */
enum VrexLibraryEvent {
    VREX_EVENT_CPU = 0,          /* may the library run? argument: uint32_t* CPU (8051 or 80251); 0 declines */
    VREX_EVENT_START = 1,        /* define everything; argument: VrexStartInfo*; 0 drops the
                                    library's watches, timers, menu items and interrupts */
    VREX_EVENT_STOP = 2,         /* the library is freed next; argument 0 */
    VREX_EVENT_RESET = 3,        /* CPU reset (the library's timers are already cancelled) */
    VREX_EVENT_CLOCK_CHANGING = 4,
    VREX_EVENT_CLOCK_CHANGED = 5,
    VREX_EVENT_HOST_RESET = 6,   /* the host's reset call with argument 0 */
    VREX_EVENT_NOTIFY = 7        /* the host's notification; the argument carries its int */
};

typedef int (*VrexEntryFunction)(int event, void *argument);
#define VREX_ENTRY_NAME "VrexEntry"

/* Argument of VREX_EVENT_START. */
typedef struct VrexStartInfo {
    uint32_t HostInfo;            /* host-defined, passed on unchanged */
    uint32_t TargetInfo;          /* host-defined */
    const char *DeviceKey;        /* the -P key of the parameter line */
    const char *ParameterLine;    /* the whole parameter line */
    const void *TargetInfoBlock;  /* host-defined */
    void *MainWindow;             /* the host's main window */
} VrexStartInfo;

/* What VrexGetExtInfo returns. */
typedef struct VrexInfo {
    uint32_t Size;                /* 12 */
    void *StartRecord;            /* the host's start record */
    void *Services;               /* the host's service table */
    VrexStartInfo Start;
} VrexInfo;

/* --- Records ------------------------------------------------------------------------ */

/* A VTR handle: VrexDefineVTR returns the address of the handle, which the VTR services
 * take. */
typedef void *VrexVtr;

/* A one-shot cycle timer made by VrexCreateTimer. */
typedef struct VrexTimer VrexTimer;

typedef void (*VrexCallback)(void);

/* One bit of an interrupt source: SFR number (0: none), bit mask, label shown in the
 * interrupt window. */
typedef struct VrexInterruptBit {
    uint32_t Sfr;
    uint32_t Mask;
    const char *Label;
} VrexInterruptBit;

typedef struct VrexInterrupt {
    uint32_t Vector;
    const char *Name;
    VrexInterruptBit Mode;      /* edge/level select, or {0} */
    VrexInterruptBit Request;
    VrexInterruptBit Enable;
    VrexInterruptBit Priority;
    uint32_t PriorityHighSfr;   /* 0: none */
    uint16_t PriorityHighMask;
    uint16_t NaturalPriority;   /* breaks ties within one level; lower goes first */
    uint16_t ClearOnVector;     /* 1: taking the interrupt clears the request bit */
} VrexInterrupt;

/* Symbol look-up record. */
typedef struct VrexSymbol {
    uint32_t Key;         /* by value: 0x0080 asks for a bit symbol, else an SFR symbol */
    char Name[260];
    uint32_t Value;       /* the SFR number */
    uint32_t Value2;      /* the bit number of a bit symbol */
    uint32_t Type;        /* 3 SFR, 1 bit */
    uint32_t Found;
} VrexSymbol;

/* A window of the add-on, as the module's window records hold it. */
typedef struct VrexWindowState {
    int32_t Reopen;
    void *Window;
    uint32_t Reserved;
    int32_t Rect[4];
    void (*Update)(void);
    void (*Close)(struct VrexWindowState *state);
} VrexWindowState;

/* One menu entry: Kind 1 item, 2 begins a submenu, -2 ends it. */
typedef struct VrexMenuItem {
    int32_t Kind;
    const char *MenuText;
    void (*Open)(struct VrexMenuItem *item);
    uint32_t Reserved;
    int32_t DialogId;     /* the window's key in the saved layout */
    VrexWindowState *State;
} VrexMenuItem;

/* Watch access kinds. */
#define VREX_WATCH_READ 0
#define VREX_WATCH_WRITE 1
#define VREX_WATCH_READ_WRITE 2

/* VTR types of VrexDefineVTR; the array types take the element count as their value. */
#define VREX_VTR_BYTE 10
#define VREX_VTR_WORD 11
#define VREX_VTR_LONG 12
#define VREX_VTR_FLOAT 13
#define VREX_VTR_BYTE_ARRAY 20
#define VREX_VTR_WORD_ARRAY 21
#define VREX_VTR_LONG_ARRAY 22
#define VREX_VTR_FLOAT_ARRAY 23

/* SFR types of VrexDefineSFR. */
#define VREX_SFR_BYTE 1
#define VREX_SFR_BIT 5

/* Addresses: an SFR number, or a memory address whose top byte is its space (0x01 xdata,
 * 0xFF code, ...). A memory address without a space is taken as xdata. */

/* --- Definition ---------------------------------------------------------------------- */

/* Names have at most 31 characters. A new SFR or bit answers 1; one defined already with
 * the same name and number answers the number (an SFR) or 1 (a bit); a bad name or type, or
 * a full table (300), answers 0. */
VREX_API uint32_t VrexDefineSFR(const char *name, uint32_t sfr, uint32_t type, uint32_t bit);
/* An add-on VTR of that name, a VTR of the device or of the host, or a new one (at most
 * 100) with the initial value (a float VTR takes the float's bits). Null on a bad name or
 * type or a full table. */
VREX_API VrexVtr *VrexDefineVTR(const char *name, uint32_t type, uint32_t value);
/* At most 20 interrupt sources; 0 when full. */
VREX_API int VrexDeclareInterrupt(const VrexInterrupt *source);
/* At most 20 menu entries; 0 when full. */
VREX_API int VrexDefineMenuItem(const VrexMenuItem *item);
/* A stopped timer (at most 100) that calls `callback`; null when full. */
VREX_API VrexTimer *VrexCreateTimer(VrexCallback callback);

/* --- Watches (type VREX_WATCH_...; at most 199; 0 when full) ------------------------- */

VREX_API int VrexSetWatchOnSFR(uint32_t sfr, VrexCallback callback, uint32_t type);
VREX_API int VrexSetWatchOnVTR(VrexVtr *vtr, VrexCallback callback, uint32_t type);
/* The bytes start..end; split into watches that never cross a 64 KB boundary. An end below
 * the start, or in another space, is refused. */
VREX_API int VrexSetWatchOnMemory(uint32_t start, uint32_t end, VrexCallback callback, uint32_t type);

/* --- Access -------------------------------------------------------------------------- */

VREX_API int VrexWriteSFR(uint32_t sfr, uint32_t value, uint32_t mask);
/* Inside a watch: the value after and before the access in progress. */
VREX_API int VrexReadSFR(uint32_t sfr, uint32_t *current, uint32_t *previous, uint32_t mask);
/* Inside a read watch: the value the program reads. */
VREX_API int VrexSetSFRReadValue(uint32_t value);
VREX_API int VrexWriteVTR(VrexVtr *vtr, uint32_t value);
VREX_API int VrexReadVTR(VrexVtr *vtr, uint32_t *value);
/* 0 when the host refuses the access. */
VREX_API int VrexReadMemory(uint32_t address, uint32_t count, void *buffer);
VREX_API int VrexWriteMemory(uint32_t address, uint32_t count, const void *buffer);
/* Inside a memory watch: the address accessed. */
VREX_API uint32_t VrexGetLastMemoryAddress(void);
/* 1 for an access of the simulated program, 0 for one of the debugger. */
VREX_API int VrexIsSimulatorAccess(void);

/* --- Time and clock ------------------------------------------------------------------ */

/* The host's machine-cycle count. */
VREX_API uint64_t VrexGetStates(void);
VREX_API uint64_t VrexGetClock(void);
/* Lengthens the current instruction by n states (0 to 100000). */
VREX_API int VrexAddStates(int32_t n);
/* Seconds of simulated time, or 0 when the host cannot tell. */
VREX_API double VrexGetTime(void);
/* Oscillator clocks per machine cycle. */
VREX_API double VrexGetClockFactor(void);
/* The oscillator (XTAL) and machine-cycle rate (CLOCK) in Hz. */
VREX_API uint32_t VrexGetExternalClockRate(void);
VREX_API int VrexSetExternalClockRate(uint32_t hz);
VREX_API uint32_t VrexGetInternalClockRate(void);
/* Arms the timer `delay` states from now; 0xFFFFFFFF stops it. */
VREX_API int VrexSetTimer(VrexTimer *timer, uint32_t delay);

/* --- Run control and host ------------------------------------------------------------ */

VREX_API uint32_t VrexGetProgramCounter(void);
VREX_API int VrexIsSleeping(void);
/* The interrupt levels in service (a bit per level). */
VREX_API int VrexIsInInterrupt(void);
VREX_API void VrexStopSimulator(void);
VREX_API void VrexTriggerReset(void);
/* Idle mode of the CPU, as PCON.IDL sets and an interrupt ends it. */
VREX_API void VrexEnterSleep(void);
VREX_API void VrexExitSleep(void);
/* Asks the host to refresh its windows. */
VREX_API void VrexUpdateWindows(void);
/* Texts stored in the project under a key; null when absent. */
VREX_API const char *VrexGetTargetKey(const char *key);
/* A null text removes the key. */
VREX_API void VrexSetTargetKey(const char *key, const char *text);
VREX_API int VrexRegisterExecCallBack(VrexCallback callback);
VREX_API void *VrexHandleFocus(void *window);
/* 256 state counts, one per opcode. */
VREX_API void VrexLoadInstructionTimes(const uint32_t *times);
VREX_API const VrexInfo *VrexGetExtInfo(void);
/* Fill Name (by name) or Value, Value2 and Key (by value); answer Found. */
VREX_API int VrexGetSymbolByName(VrexSymbol *symbol);
VREX_API int VrexGetSymbolByValue(VrexSymbol *symbol);
/* A line for the host's output window (at most 1023 characters). */
VREX_API void VrexMessage(const char *format, ...) VREX_PRINTF(1, 2);
/* A host command line such as "PORT1 = 0x55"; the host's answer (1 parsed). */
VREX_API int VrexExecuteCommand(const char *text);

#ifdef __cplusplus
}
#endif

#endif
