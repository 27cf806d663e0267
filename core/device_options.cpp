#include "core/device_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/addon_module.h"
#include "core/device_table.h"
#include "core/module_state.h"
#include "core/parameter_line.h"
#include "core/print_message.h"

namespace mavo {

VtrRecord CsiopVtr{"CSIOP", VtrType::Word16, 0, nullptr, {}};

PeripheralModule** FindDevice() {
    for (const DeviceEntry* entry = DeviceTable; entry->Modules; ++entry)
        if (DeviceKeyIs(entry->Key)) return entry->Modules;
    return DeviceTable[0].Modules;
}

namespace {

// Bits of the SP35 option flags that disable an instruction: it then executes as NOP.
struct DisabledOpcode {
    uint32_t Bit;
    uint8_t Opcode;
};
constexpr DisabledOpcode Sp35Opcodes[] = {
    {0x100, 0x84},  // DIV AB
    {0x200, 0xD4},  // DA A
    {0x400, 0xA4},  // MUL AB
};

void RebuildSp35List(uint32_t flags) {
    int n = 0;
    auto add = [&n](PeripheralModule* const* list) {
        for (; *list && n < Sp35ListCapacity - 2; ++list) Sp35Modules[n++] = *list;
    };
    add(Sp35Core);
    for (int g = 0; g < Sp35GroupCount; ++g)
        if (!(flags & Sp35Groups[g].Bit)) add(Sp35Groups[g].Modules);
    Sp35Modules[n++] = &AddonModule;
    Sp35Modules[n] = nullptr;
}

void ApplySp35(uint32_t flags) {
    RebuildSp35List(flags);
    OpcodeHandler* handlers = Services ? Services->OpcodeHandlers : nullptr;
    if (!handlers) {
        PrintMessage("Torvik.dll is too old. Instructions cannot be disabled\n");
        return;
    }
    for (const DisabledOpcode& op : Sp35Opcodes)
        if (flags & op.Bit) handlers[op.Opcode] = handlers[0x00];
}

// "CSIOP=%i": the prefix, then a C integer (decimal, 0x hexadecimal or 0 octal).
bool ReadCsiop(const char* text, uint32_t& value) {
    static const char Prefix[] = "CSIOP=";
    if (std::strncmp(text, Prefix, sizeof(Prefix) - 1) != 0) return false;
    const char* number = text + sizeof(Prefix) - 1;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(number, &end, 0);
    if (end == number) return false;
    value = static_cast<uint32_t>(n);
    return true;
}

}  // namespace

void ApplyDeviceOptions(const char* optionText) {
    if (DeviceKeyIs("SP35")) ApplySp35(OptionFlags);
    uint32_t base = 0;
    if (optionText && *optionText && DeviceKeyIs("uPSD33") && ReadCsiop(optionText, base))
        CsiopVtr.Initial.Dword = base;
}

}  // namespace mavo
