/*
 * Carries the device's module list through start, run and reset. At start the tables of each
 * module go to the host and to the shared interrupt and window tables; watches follow in a second
 * pass, so every module's VTRs are already defined when a watch refers to one. Afterwards the same
 * null-terminated list serves event broadcasts and resets.
 */
#include "core/modules.h"

#include "core/addon_module.h"
#include "core/interrupts.h"
#include "core/module_state.h"
#include "core/window_table.h"

namespace mavo {

bool ResetInProgress = false;

const uint8_t SfrSymbolType[24] = {3, 1};
const uint8_t BitSymbolType[24] = {1, 1};

namespace {

template <class Fn>
void ForEachModule(Fn fn) {
    if (!CurrentModules) return;
    for (PeripheralModule** module = CurrentModules; *module; ++module) fn(**module);
}

void DefineVtrs(VtrRecord* vtrs) {
    if (!vtrs) return;
    for (VtrRecord* vtr = vtrs; vtr->Name; ++vtr) {
        if (vtr->Handle) continue;  // shared with a module registered earlier
        vtr->Handle = Services->DefineVTR(vtr->Name, vtr->Type);
        Services->WriteVTR(vtr->Handle, &vtr->Initial);
    }
}

// Appends a module's symbols to the host's chain after `tail`, the chain's last record.
void AppendSymbols(SfrDefinition* symbols, SfrDefinition*& tail) {
    if (!symbols) return;
    for (SfrDefinition* symbol = symbols; symbol->Name; ++symbol) {
        // A link left from an earlier registration is cut here. A record must not be appended
        // twice in a row: if it were already `tail`, its Next would come to point at itself.
        symbol->Next = nullptr;
        if (tail) tail->Next = symbol;
        else Services->SfrSymbols = symbol;
        tail = symbol;
    }
}

void SetWatches(WatchRecord* watches) {
    if (!watches) return;
    for (WatchRecord* watch = watches; watch->Callback; ++watch) {
        // A plain number such as 0x87 gets the SFR tag, while a tagged address stays as it is,
        // also when the list is registered again. A VTR target is a host pointer whose bits are no
        // tag, so its size exempts it.
        if ((watch->Target & Space::TagMask) == 0 && watch->Size != WatchSizeVtr) watch->Target |= Space::Sfr;
        Services->SetWatch(watch);
    }
}

}  // namespace

void AttachLateVtr(LateVtr& vtr, void (*writeCallback)(), uint16_t mask) {
    vtr.Handle = Services->FindVTR(vtr.Name);
    if (!vtr.Handle || !writeCallback) return;
    vtr.Watch = WatchRecord{{}, writeCallback, reinterpret_cast<uintptr_t>(&vtr.Handle),
                            WatchAccess::Write, WatchSizeVtr, 0, mask, 0};
    Services->SetWatch(&vtr.Watch);
}

void BroadcastModuleEvent(int code) {
    ForEachModule([code](PeripheralModule& module) {
        if (module.Event) module.Event(code);
    });
}

void RegisterModules() {
    ClearRegistrationTables();
    BroadcastModuleEvent(ModuleEvent::Start);

    SfrDefinition* tail = Services->SfrSymbols;
    while (tail && tail->Next) tail = tail->Next;
    ForEachModule([&tail](PeripheralModule& module) {
        InsertInterruptSources(module.Sources);
        AppendWindows(module.Windows);
        DefineVtrs(module.Vtrs);
        AppendSymbols(module.Symbols, tail);
        module.Registered = 1;
    });
    CloseWindowTable();

    BuildInterruptWatches();
    ForEachModule([](PeripheralModule& module) { SetWatches(module.Watches); });
}

void ResetAllModules(int argument) {
    if (argument == 0) {
        AddonHostReset();
        return;
    }
    ResetInProgress = true;
    ForEachModule([](PeripheralModule& module) {
        ResetRecord* reset = module.Reset;
        if (!reset) return;
        if (reset->Callback) reset->Callback();
        // The callback has run by now, so it can still change the values written here, as
        // PowerReset does with the power-on flag.
        if (reset->Group && reset->Values) Services->WriteSFR(reset->Group, reset->Values);
    });
    Services->Sleeping = 0;
    ResetInProgress = false;
}

void UpdateAllWindows() {
    PeripheralWindow* table = WindowTable();
    for (int i = 0, n = WindowCount(); i < n; ++i)
        if (table[i].State && table[i].State->Update) table[i].State->Update();
}

}  // namespace mavo
