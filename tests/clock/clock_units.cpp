// The clock model and the core modules are compiled into this test binary (src_*.cpp), so
// that the tests can see the clock values and the module events the loaded library keeps
// hidden. The tests drive them against the stand-in host's services. These are the few
// neighbours the units need.
#include "core/module_state.h"

namespace mavo {
HostServices* Services = nullptr;
HostStartRecord* StartRecord = nullptr;
PeripheralModule** CurrentModules = nullptr;
uint8_t PowerDownActive = 0;
void BuildInterruptWatches() {}
}  // namespace mavo
