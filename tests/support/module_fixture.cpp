/*
 * Lets a test drive the module through the one shared host: start it, access SFRs and VTRs, let
 * cycles pass and read what came out. Posted messages wait in the host until they are delivered,
 * so the calls that can cause them deliver before returning. Sinks set in SetUp fill the fixture's
 * boxes and beeps, while output texts stay in the host's log and are read from a start mark.
 */
#include "tests/support/module_fixture.h"

#include "platform/ui/window_message.h"

namespace mavo::test {

void ModuleFixture::SetUp() {
    // The sinks are in place before the load and attach below, so boxes and beeps from those steps
    // are captured too. They hold this, which is why TearDown must replace them before the fixture
    // is destroyed.
    ui::SetMessageBoxSink([this](const ui::MessageBoxRequest& request) {
        boxes.push_back(request);
        return boxAnswer;
    });
    ui::SetBeepSink([this] { ++beeps; });
    host().SetOutputSink([](const std::string&) {});
    outputStart_ = host().OutputLog().size();
    if (!host().Loaded()) {
        std::string error;
        ASSERT_TRUE(host().Load(MAVO_LIBRARY_PATH, &error)) << error;
    }
    ASSERT_EQ(host().Attach(), 1) << host().LastError();
}

void ModuleFixture::TearDown() {
    ui::SetMessageBoxSink({});
    ui::SetBeepSink({});
}

// The crystal is set first so that it is in place when the module starts. Messages are delivered
// after a refused start as well, which keeps its texts readable.
bool ModuleFixture::Start(const std::string& parameterLine, uint32_t xtalHz) {
    host().SetXtal(xtalHz);
    int32_t answer = host().Start(parameterLine);
    host().DeliverMessages();
    return answer == 1;
}

int32_t ModuleFixture::Stop() {
    int32_t answer = host().Stop();
    host().DeliverMessages();
    return answer;
}

uint8_t ModuleFixture::ReadSfr(uint32_t sfr, uint8_t touched) {
    return host().ReadSfr(sfr, touched, host::Accessor::Program);
}

uint8_t ModuleFixture::ReadSfrRmw(uint32_t sfr, uint8_t touched) {
    return host().ReadSfr(sfr, touched, host::Accessor::Program, true);
}

void ModuleFixture::WriteSfr(uint32_t sfr, uint8_t value, uint8_t touched) {
    host().WriteSfr(sfr, value, touched, host::Accessor::Program);
}

// Bit must be 0 to 7. The read-modify-write read takes a port's latch instead of its pins, so a
// pin held low from outside is not written back as 0. For bit 6 of a byte 01h the mask is 40h and
// 41h is written with touched 40h.
void ModuleFixture::SetSfrBit(uint32_t sfr, int bit, bool value) {
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    uint8_t byte = ReadSfrRmw(sfr, mask);
    byte = static_cast<uint8_t>(value ? (byte | mask) : (byte & ~mask));
    WriteSfr(sfr, byte, mask);
}

bool ModuleFixture::SfrBit(uint32_t sfr, int bit) {
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    return (ReadSfr(sfr, mask) & mask) != 0;
}

uint8_t ModuleFixture::DebugReadSfr(uint32_t sfr) {
    return host().ReadSfr(sfr, 0xFF, host::Accessor::Debugger);
}

void ModuleFixture::DebugWriteSfr(uint32_t sfr, uint8_t value) {
    host().WriteSfr(sfr, value, 0xFF, host::Accessor::Debugger);
}

void ModuleFixture::ServiceWriteSfr(uint32_t sfr, uint16_t value, uint16_t mask) {
    // The group is passed without a length; the zero entry ends it.
    SfrGroupEntry group[2] = {{SfrAddress(sfr), mask}, {0, 0}};
    services().WriteSFR(group, &value);
}

uint16_t ModuleFixture::ServiceReadSfr(uint32_t sfr, uint16_t mask) {
    SfrGroupEntry group[2] = {{SfrAddress(sfr), mask}, {0, 0}};
    uint16_t previous = 0, current = 0;
    services().ReadSFR(group, &previous, &current);
    return current;
}

double ModuleFixture::Vtr(const std::string& name) {
    VtrHandle handle = FindVtr(name);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A missing
    // name fails the test and yields 0.
    EXPECT_NE(handle, nullptr) << "no VTR " << name;
    return handle ? host().ReadVtrNumber(handle) : 0.0;
}

uint64_t ModuleFixture::VtrRaw(const std::string& name) {
    VtrHandle handle = FindVtr(name);
    EXPECT_NE(handle, nullptr) << "no VTR " << name;
    return handle ? host().PeekVtrRaw(handle) : 0;
}

void ModuleFixture::SetVtr(const std::string& name, double value) {
    VtrHandle handle = FindVtr(name);
    ASSERT_NE(handle, nullptr) << "no VTR " << name;
    host().WriteVtrNumber(handle, value, host::Accessor::Debugger);
    host().DeliverMessages();
}

// The interrupt check runs once, after all the cycles, however many pass. Tests that want to see
// the request themselves call host().Advance instead.
void ModuleFixture::Advance(uint64_t cycles) {
    host().Advance(cycles);
    host().DeliverMessages();
    InterruptCheck();
}

bool ModuleFixture::InterruptCheck(bool* taken) {
    HostServices& h = services();
    if (taken) *taken = false;
    if (!h.InterruptCallback || (!h.InterruptsChanged && !h.InterruptGate)) return false;
    h.InterruptCallback();
    if (h.InterruptTaken == 1) {
        // Cleared so that the next check does not report the same interrupt again.
        h.InterruptTaken = 0;
        if (taken) *taken = true;
    }
    host().DeliverMessages();
    return true;
}

void ModuleFixture::Reti() {
    HostServices& h = services();
    // Searches from the top, so the highest active level ends first: 05h becomes 01h. With no
    // level active, the check below still runs.
    for (int bit = 7; bit >= 0; --bit) {
        if (h.ActiveInterruptLevels & (1u << bit)) {
            h.ActiveInterruptLevels = static_cast<uint8_t>(h.ActiveInterruptLevels & ~(1u << bit));
            break;
        }
    }
    h.InterruptGate = 0xFF;
    h.InterruptsChanged = 1;
    InterruptCheck();
}

std::vector<const PeripheralWindow*> ModuleFixture::Windows() {
    std::vector<const PeripheralWindow*> list;
    const PeripheralWindow* w = services().WindowList;
    // A null list gives an empty result, and the limit of 1000 bounds the walk if no end entry
    // turns up.
    for (int i = 0; w && i < 1000 && w[i].Kind != WindowKind::End; ++i) list.push_back(&w[i]);
    return list;
}

const PeripheralWindow* ModuleFixture::FindWindow(const std::string& menuText) {
    for (const PeripheralWindow* w : Windows())
        if (w->MenuText && menuText == w->MenuText) return w;
    return nullptr;
}

std::string ModuleFixture::Output() {
    host().DeliverMessages();
    const std::string& log = host().OutputLog();
    // substr throws when the start lies past the end, so a log shorter than the mark is returned
    // whole.
    return outputStart_ <= log.size() ? log.substr(outputStart_) : log;
}

void ModuleFixture::ClearOutput() {
    // Delivering first keeps messages already posted from showing up later as new output. The log
    // itself is kept; only the mark moves.
    host().DeliverMessages();
    outputStart_ = host().OutputLog().size();
}

}  // namespace mavo::test
