/*
 * Implements the fake host and the table of test windows. FakeHost fills a HostServices table with
 * plain functions that work on the FakeHost last constructed, and publishes it through the global
 * Services pointer. TestWindowTable builds the window list on top of that, so a FakeHost must
 * exist before the table does and should outlive it. Window number i of a table always uses
 * instance slot i, which means two tables with open windows cannot be used side by side.
 */
#include "ui_fixture.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>

#include "platform/ui/window_message.h"

namespace mavo {
HostServices* Services = nullptr;
HostStartRecord* StartRecord = nullptr;
PeripheralModule** CurrentModules = nullptr;
}  // namespace mavo

namespace mavo::test {

namespace {

// The service callbacks receive no context argument, so they find their host here. Only one
// FakeHost can be in use at a time.
FakeHost* current = nullptr;

// Walks the group up to the entry with address 0. Only the low address byte picks the cell, so
// 0x188 and 0x88 read the same one. Both arrays get the same masked value, so a caller comparing
// them sees no change.
void ReadSfr(const SfrGroupEntry* group, uint16_t* previous, uint16_t* now) {
    for (int i = 0; group[i].Address; ++i) {
        const uint16_t v = current->sfr[group[i].Address & 0xFF] & group[i].Mask;
        previous[i] = v;
        now[i] = v;
    }
}

void WriteSfr(const SfrGroupEntry* group, const uint16_t* values) {
    for (int i = 0; group[i].Address; ++i) {
        uint8_t& cell = current->sfr[group[i].Address & 0xFF];
        // Bits outside the mask keep their old value: cell 0xF0, mask 0x0F and value 0x35 give
        // 0xF5.
        cell = static_cast<uint8_t>((cell & ~group[i].Mask) | (values[i] & group[i].Mask));
        current->writes.push_back({group[i].Address, group[i].Mask, values[i], current->refreshRequests});
    }
}

// A handle not seen before is created by operator[] and reads as zero.
void ReadVtr(VtrHandle handle, void* out) { std::memcpy(out, &current->vtrs[handle], 4); }

void WriteVtr(VtrHandle handle, const void* value) {
    uint32_t v;
    std::memcpy(&v, value, 4);
    // The cell is 64 bits wide but only four bytes arrive, so the upper half becomes zero.
    current->vtrs[handle] = v;
    current->vtrWrites.push_back(handle);
}

void* Request(uint32_t code, void* argument) {
    switch (code) {
    case HostRequest::UpdateWindows: ++current->refreshRequests; return nullptr;
    case HostRequest::GetTargetKey: {
        auto it = current->texts.find(static_cast<const char*>(argument));
        // The pointer leads into the string held by the map and is good only until that key's text
        // changes.
        return it == current->texts.end() ? nullptr : const_cast<char*>(it->second.c_str());
    }
    case HostRequest::SetTargetKey: {
        auto* text = static_cast<TargetKeyText*>(argument);
        current->texts[text->Key] = text->Text;
        return nullptr;
    }
    default: return nullptr;
    }
}

}  // namespace

QApplication& EnsureQt() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    // The final 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool ProcessUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 2000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

FakeHost::FakeHost() {
    current = this;
    services.Size = HostServicesSize;
    services.ReadSFR = ReadSfr;
    services.WriteSFR = WriteSfr;
    services.ReadVTR = ReadVtr;
    services.WriteVTR = WriteVtr;
    services.Request = Request;
    services.PrintMessageId = 0x4711;
    Services = &services;
    ui::SetMessageBoxSink([this](const ui::MessageBoxRequest& request) {
        boxes.push_back(request);
        // Answers at once without showing anything, so a box raised by the tested code cannot
        // block the run.
        return ui::Answer::Ok;
    });
    ui::SetBeepSink([this] { ++beeps; });
}

FakeHost::~FakeHost() {
    // Both sinks captured this and must be gone before the object is.
    ui::SetMessageBoxSink({});
    ui::SetBeepSink({});
    Services = nullptr;
    current = nullptr;
}

FakeHost& FakeHost::Current() { return *current; }

namespace {
// Instance slots for up to 64 test windows, one per table position.
TestWindow* instances[64];

// The callbacks are plain function pointers that are not told their table position, so each
// position gets its own instantiation with N built in. Open acts as a toggle: an open window is
// closed instead.
template <int N>
void OpenN(PeripheralWindow* entry) {
    if (entry->State->Window) {
        entry->State->Close(entry->State);
        return;
    }
    CreatePeripheralWindow(new TestWindow(entry), reinterpret_cast<PeripheralDialog**>(&instances[N]));
}
template <int N>
void CloseN(WindowState* state) {
    ClosePeripheralWindow(reinterpret_cast<PeripheralDialog**>(&instances[N]), state);
}
template <int N>
void UpdateN() {
    if (instances[N] && instances[N]->State()->Window) instances[N]->Refresh();
}

struct Callbacks {
    WindowOpenCallback open;
    void (*close)(WindowState*);
    void (*update)();
};

template <int... N>
std::vector<Callbacks> MakeCallbacks(std::integer_sequence<int, N...>) {
    return {Callbacks{&OpenN<N>, &CloseN<N>, &UpdateN<N>}...};
}
const std::vector<Callbacks>& AllCallbacks() {
    // Expands to 64 entries, the one at index i bound to instances[i].
    static const std::vector<Callbacks> all = MakeCallbacks(std::make_integer_sequence<int, 64>());
    return all;
}
}  // namespace

TestWindowTable::TestWindowTable(const std::vector<int>& ids) {
    // Sized before the loop because the entries store pointers to the elements; a later
    // reallocation would leave them dangling.
    states_.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        // at() throws for a table of more than 64 ids, for which no slot exists.
        const Callbacks& cb = AllCallbacks().at(i);
        states_[i] = WindowState{0, nullptr, 0, {-1, -1, -1, -1}, cb.update, cb.close};
        if (ids[i] == 0)  // a submenu entry: dialog id 0, no callback, no state
            entries_.push_back(PeripheralWindow{WindowKind::SubmenuBegin, "Sub", nullptr, 0, 0, nullptr});
        else
            entries_.push_back(PeripheralWindow{WindowKind::Item, "Test", cb.open, 0, ids[i], &states_[i]});
    }
    entries_.push_back(PeripheralWindow{WindowKind::End, nullptr, nullptr, 0, 0, nullptr});
    Publish();
}

TestWindowTable::~TestWindowTable() {
    for (WindowState& state : states_)
        if (state.Window) state.Close(&state);
    // Qt defers deleteLater until the event loop runs; this carries out pending deletions now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Another table may have been published since, and its list must stay.
    if (Services && Services->WindowList == entries_.data()) Services->WindowList = nullptr;
}

void TestWindowTable::Publish() {
    if (Services) Services->WindowList = entries_.data();
}

PeripheralWindow* TestWindowTable::Entry(int dialogId) {
    // Submenu and end entries have no state and are passed over, so looking up id 0 gives nullptr.
    for (PeripheralWindow& e : entries_)
        if (e.State && e.DialogId == dialogId) return &e;
    return nullptr;
}

TestWindow* TestWindowTable::Window(int dialogId) {
    PeripheralWindow* e = Entry(dialogId);
    // An entry's position in the table is also its slot number.
    return e ? instances[e - entries_.data()] : nullptr;
}

}  // namespace mavo::test

// Font configuration caches of the system libraries live until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libfreetype\nleak:libglib\n";
}
