// SFR, memory and VTR stores with their watch dispatch.
#include <cstdio>
#include <cstring>

#include "host/host_state.h"

namespace mavo::host {

namespace {

// AccessorScope replaces these two bits as a pair and leaves the rest of Flags alone.
constexpr uint32_t AccessBits = HostFlag::InstructionAccess | HostFlag::DebuggerAccess;

// Pushes an access; false (and nothing pushed) when accesses nest too deep, which only a
// module whose watches keep re-triggering each other causes.
bool PushAccess(const Access& access) {
    State& s = S();
    if (s.depth >= MaxAccessDepth) {
        // The message goes out at the first refusal, and later refusals stay silent while
        // depthReported is set.
        if (!s.depthReported) {
            s.depthReported = true;
            Diagnostic("watch calls nest deeper than 64 accesses; further nested watches are skipped");
        }
        return false;
    }
    // With 63 accesses in progress the new one takes slot 63 and depth becomes 64, so the next
    // push is refused.
    s.accesses[static_cast<size_t>(s.depth++)] = access;
    return true;
}

// Must be paired with a push that returned true, because depth is not checked against zero here.
void PopAccess() { --S().depth; }

// Needs at least one access in progress. Read what you need before PopAccess, since the next push
// reuses the slot.
Access& TopAccess() { return S().accesses[static_cast<size_t>(S().depth - 1)]; }

// A plain lookup: an extended SFR that was never used gives null and is not created.
WatchList* SfrWatchList(uint32_t sfr) {
    State& s = S();
    if (sfr < 256) return s.sfrWatches[sfr];
    auto it = s.extendedSfrs.find(sfr);
    return it == s.extendedSfrs.end() ? nullptr : it->second.watches;
}

// Creates the list on first use. Each list has its own heap allocation, so the raw pointers kept
// in the slots stay valid when watchLists grows.
WatchList& SfrWatchListCreate(uint32_t sfr) {
    State& s = S();
    WatchList** slot = sfr < 256 ? &s.sfrWatches[sfr] : &s.extendedSfrs[sfr].watches;
    if (!*slot) {
        s.watchLists.push_back(std::make_unique<WatchList>());
        *slot = s.watchLists.back().get();
    }
    return **slot;
}

// An extended SFR comes into being with value 0 the first time it is touched, even by a read. The
// reference survives later insertions because unordered_map does not move its elements.
uint8_t& SfrCell(uint32_t sfr) {
    State& s = S();
    if (sfr < 256) return s.sfr[sfr];
    return s.extendedSfrs[sfr].value;
}

// Records are compared by address, so setting the same record twice does not make its callback run
// twice.
bool Contains(const std::vector<WatchRecord*>& list, const WatchRecord* record) {
    for (const WatchRecord* w : list)
        if (w == record) return true;
    return false;
}

bool Contains(const std::vector<MemoryWatch>& list, const WatchRecord* record) {
    for (const MemoryWatch& w : list)
        if (w.record == record) return true;
    return false;
}

// Size 2 gives 0xFFFF. Size 8 needs its own case because shifting a 64-bit value by 64 is
// undefined.
uint64_t SizeMask(uint8_t size) { return size >= 8 ? ~0ull : ((1ull << (size * 8)) - 1); }

}  // namespace

// Any accessor other than Program counts as the debugger. Scopes may nest, since each one keeps
// the pair it found.
AccessorScope::AccessorScope(Accessor who) {
    uint32_t& flags = S().services.Flags;
    saved_ = flags & AccessBits;
    flags = (flags & ~AccessBits) |
            (who == Accessor::Program ? HostFlag::InstructionAccess : HostFlag::DebuggerAccess);
}

AccessorScope::~AccessorScope() {
    uint32_t& flags = S().services.Flags;
    flags = (flags & ~AccessBits) | saved_;
}

void Output(const std::string& text) {
    State& s = S();
    constexpr size_t LogLimit = 4u << 20;
    // Drops the older half of the log when the new text would pass 4 MiB. With 4194300 bytes held
    // and 10 arriving, 2097150 are erased and 2097160 remain.
    if (s.outputLog.size() + text.size() > LogLimit) s.outputLog.erase(0, s.outputLog.size() / 2);
    s.outputLog += text;
    if (s.outputSink) s.outputSink(text);
    else std::fputs(text.c_str(), stderr);
}

void Diagnostic(const std::string& text) {
    State& s = S();
    // Unlike the output log, this one keeps its oldest entries and stops growing at 1 MiB; stderr
    // still gets every message.
    if (s.diagnosticLog.size() < (1u << 20)) s.diagnosticLog += text + "\n";
    std::fprintf(stderr, "mavo host: %s\n", text.c_str());
}

// --- SFRs -------------------------------------------------------------------------------

uint8_t SfrPrevious(uint32_t sfr) {
    // Searches from the innermost access outwards, so a callback gets the value from before the
    // newest access to this SFR. With no such access in progress the current value is the answer.
    State& s = S();
    const uint32_t tagged = Space::Sfr | sfr;
    for (int i = s.depth - 1; i >= 0; --i) {
        const Access& a = s.accesses[static_cast<size_t>(i)];
        if (a.kind == AccessKind::Sfr && a.address == tagged) return a.previous;
    }
    return SfrCell(sfr);
}

uint8_t SfrRead(uint32_t sfr, uint8_t touched, bool readModifyWrite) {
    uint8_t& cell = SfrCell(sfr);
    // A read-modify-write of a port latch takes the stored byte and runs no read watches.
    if (readModifyWrite && Host::Get().IsPortLatch(sfr)) return cell;
    WatchList* list = SfrWatchList(sfr);
    if (!list || list->reads.empty()) return cell;
    // When nesting is too deep the read still succeeds with the stored byte; the watches are what
    // gets skipped.
    if (!PushAccess({AccessKind::Sfr, false, touched, cell, false, Space::Sfr | sfr, 0})) return cell;
    // Indexing with a fresh size() each turn matters: a callback may set another watch on this
    // SFR, and the growing vector would invalidate iterators.
    for (size_t i = 0; i < list->reads.size(); ++i) {
        WatchRecord* w = list->reads[i];
        // Mask picks the bits a watch cares about: Mask 0x01 is not called for an access that
        // touched 0x80.
        if (w->Mask & touched) w->Callback();
    }
    // Nested accesses have popped themselves by now, so the top is this read again. A read value
    // set during the callbacks wins but is not stored in the cell; otherwise the cell is read
    // anew, as a callback may have written it.
    const Access& a = TopAccess();
    uint8_t value = a.hasReadValue ? static_cast<uint8_t>(a.readValue) : SfrCell(sfr);
    PopAccess();
    return value;
}

void SfrWrite(uint32_t sfr, uint8_t value, uint8_t touched) {
    uint8_t& cell = SfrCell(sfr);
    const uint8_t previous = cell;
    // Bits outside touched keep their old state: previous 0xF0, value 0xFF and touched 0x01 give
    // 0xF1. The store comes before the watches, so callbacks see the new byte and get the old one
    // through SfrPrevious.
    cell = static_cast<uint8_t>((previous & ~touched) | (value & touched));
    WatchList* list = SfrWatchList(sfr);
    // Write watches run even when the byte did not change.
    if (!list || list->writes.empty()) return;
    if (!PushAccess({AccessKind::Sfr, true, touched, previous, false, Space::Sfr | sfr, 0})) return;
    for (size_t i = 0; i < list->writes.size(); ++i) {
        WatchRecord* w = list->writes[i];
        if (w->Mask & touched) w->Callback();
    }
    PopAccess();
}

// --- Memory -------------------------------------------------------------------------------

MemorySpace& SpaceFor(uint8_t tag) {
    // Creates an empty space on first use. Lookups that must not create one read the spaces array
    // directly.
    auto& space = S().spaces[tag];
    if (!space) space = std::make_unique<MemorySpace>();
    return *space;
}

void DeclareRegion(uint8_t tag, uint32_t start, uint32_t size) {
    start &= Space::AddressMask;
    if (size == 0) return;
    // Clips the range to the 24-bit address space: start 0xFFFF00 with size 0x200 keeps 0x100
    // bytes.
    if (size > 0x1000000u - start) size = 0x1000000u - start;
    MemorySpace& space = SpaceFor(tag);
    uint32_t end = start + size;
    // Grow a region that overlaps or touches the new range; else add one.
    for (MemoryRegion& r : space.regions) {
        uint32_t rEnd = r.start + static_cast<uint32_t>(r.data.size());
        if (start >= r.start && end <= rEnd) return;
        // Touching counts as overlap: a region 0x0000 to 0x0FFF and a new range of 0x1000 bytes at
        // 0x1000 become one region of 0x2000 bytes.
        if (start <= rEnd && end >= r.start) {
            uint32_t newStart = std::min(start, r.start);
            uint32_t newEnd = std::max(end, rEnd);
            // Old bytes keep their addresses and the added ones start at zero. The buffer is
            // replaced, so pointers MemoryLocate returned into this region become invalid.
            std::vector<uint8_t> data(newEnd - newStart, 0);
            std::memcpy(data.data() + (r.start - newStart), r.data.data(), r.data.size());
            r.start = newStart;
            r.data = std::move(data);
            return;
        }
    }
    space.regions.push_back(MemoryRegion{start, std::vector<uint8_t>(size, 0)});
}

uint8_t* MemoryLocate(uint32_t tagged) {
    State& s = S();
    // The top byte selects the space and the low 24 bits are the address within it.
    const uint8_t tag = static_cast<uint8_t>(tagged >> 24);
    const uint32_t address = tagged & Space::AddressMask;
    // The lower half of the indirect RAM is the directly addressed RAM of the flat store.
    if (tag == (Space::IndirectRam >> 24) && address < 0x80) return &s.sfr[address];
    MemorySpace* space = s.spaces[tag].get();
    if (!space) return nullptr;
    for (MemoryRegion& r : space->regions) {
        uint32_t offset = address - r.start;
        if (address >= r.start && offset < r.data.size()) return &r.data[offset];
    }
    return nullptr;
}

namespace {

// True means the access is still pushed, so that the caller can read its result, and the caller
// must pop it. False means nothing was pushed.
bool RunMemoryWatches(const std::vector<MemoryWatch>& watches, uint32_t tagged, bool write,
                      uint8_t previous) {
    const uint32_t address = tagged & Space::AddressMask;
    bool any = false;
    // Looks for a match first, so an access that no watch covers takes no slot on the access
    // stack.
    for (const MemoryWatch& w : watches) any = any || (address >= w.start && address < w.end);
    if (!any) return false;
    State& s = S();
    if (!PushAccess({AccessKind::Memory, write, 0xFF, previous, false, tagged, 0})) return false;
    // Saved and restored so that a memory access made inside a callback does not leave its own
    // address behind for the remaining outer watches.
    const uint32_t savedAddress = s.lastMemoryAddress;
    s.lastMemoryAddress = tagged;
    for (size_t i = 0; i < watches.size(); ++i) {
        // Copied because a callback may add a watch to this vector and move its elements.
        MemoryWatch w = watches[i];
        if (address >= w.start && address < w.end) w.record->Callback();
    }
    s.lastMemoryAddress = savedAddress;
    return true;
}

}  // namespace

// Returns whether a byte backs the address. Read watches also run for an address without one and
// may supply the value, but the result is still false.
bool MemoryRead(uint32_t tagged, uint8_t* value) {
    uint8_t* cell = MemoryLocate(tagged);
    MemorySpace* space = S().spaces[tagged >> 24].get();
    if (space && !space->reads.empty() &&
        RunMemoryWatches(space->reads, tagged, false, cell ? *cell : 0)) {
        const Access& a = TopAccess();
        // Located again because a callback may have declared a region and replaced the buffer the
        // old pointer led into.
        cell = MemoryLocate(tagged);
        *value = a.hasReadValue ? static_cast<uint8_t>(a.readValue) : (cell ? *cell : 0);
        PopAccess();
        return cell != nullptr;
    }
    *value = cell ? *cell : 0;
    return cell != nullptr;
}

bool MemoryWrite(uint32_t tagged, uint8_t value) {
    uint8_t* cell = MemoryLocate(tagged);
    // An address with no backing byte is refused before any write watch runs.
    if (!cell) return false;
    const uint8_t previous = *cell;
    *cell = value;
    MemorySpace* space = S().spaces[tagged >> 24].get();
    if (space && !space->writes.empty() && RunMemoryWatches(space->writes, tagged, true, previous))
        PopAccess();
    return true;
}

// --- VTRs ---------------------------------------------------------------------------------

VtrEntry* VtrOf(VtrHandle handle) {
    // A handle is a number in pointer form, not an address: handle 3 means vtrs[2], and null is
    // never a valid entry.
    uintptr_t index = reinterpret_cast<uintptr_t>(handle);
    State& s = S();
    if (index == 0 || index > s.vtrs.size()) return nullptr;
    return s.vtrs[index - 1].get();
}

VtrHandle VtrDefine(const char* name, uint16_t type) {
    State& s = S();
    if (!name || !*name) {
        Diagnostic("DefineVTR without a name refused");
        return nullptr;
    }
    uint32_t size = VtrTypeSize(type);
    if (size == 0) {
        Diagnostic(std::string("DefineVTR ") + name + ": unknown type " + std::to_string(type));
        return nullptr;
    }
    auto it = s.vtrByName.find(name);
    if (it != s.vtrByName.end()) {
        // Defining a name again with the same type returns the existing handle and keeps its value
        // and watches.
        VtrEntry& existing = *s.vtrs[it->second];
        if (existing.type != type) {
            Diagnostic(std::string("DefineVTR ") + name + ": already defined with another type");
            return nullptr;
        }
        return reinterpret_cast<VtrHandle>(static_cast<uintptr_t>(it->second + 1));
    }
    auto entry = std::make_unique<VtrEntry>();
    entry->name = name;
    entry->type = type;
    entry->size = static_cast<uint8_t>(size);
    // Entries are allocated singly, so a VtrEntry pointer held during callbacks survives new
    // definitions.
    s.vtrs.push_back(std::move(entry));
    uint32_t index = static_cast<uint32_t>(s.vtrs.size() - 1);
    s.vtrByName[name] = index;
    return reinterpret_cast<VtrHandle>(static_cast<uintptr_t>(index + 1));
}

void VtrWrite(VtrHandle handle, uint64_t raw) {
    VtrEntry* v = VtrOf(handle);
    if (!v) return;
    State& s = S();
    // A Bit keeps just its lowest bit, so 2 becomes 0. A two-byte type turns 0x12345 into 0x2345.
    raw &= v->type == VtrType::Bit ? 1 : SizeMask(v->size);
    const uint64_t previous = v->raw;
    v->raw = raw;
    // The observer hears of changes alone, while the channel output and write watches below run on
    // every write, so sending the same character twice gives two outputs.
    if (previous != raw && s.vtrObserver) s.vtrObserver(handle, s.services.CycleCount);
    if (v->outputChannel >= 0) {
        const Host::SerialChannel& channel = s.channels[static_cast<size_t>(v->outputChannel)];
        ChannelIo& io = s.channelIo[channel.window];
        if (io.output) io.output(static_cast<uint32_t>(raw));
        else io.buffered += static_cast<char>(raw & 0xFF);
    }
    if (v->inputOfChannel) {
        // Writing 0xFFFF marks the input as ready; any other value withdraws that, though
        // serialPending stays set.
        v->inputReady = raw == 0xFFFF;
        if (v->inputReady) s.serialPending = true;
    }
    if (v->writes.empty()) return;
    // The access records the handle number, which is index + 1.
    const uint32_t index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
    if (!PushAccess({AccessKind::Vtr, true, 0xFF, 0, false, index, 0})) return;
    for (size_t i = 0; i < v->writes.size(); ++i) v->writes[i]->Callback();
    PopAccess();
}

uint64_t VtrRead(VtrHandle handle) {
    VtrEntry* v = VtrOf(handle);
    if (!v) return 0;
    // A read watch that reads its own VTR gets the raw value at once instead of calling itself
    // again.
    if (!v->reads.empty() && !v->readDispatch) {
        const uint32_t index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
        if (PushAccess({AccessKind::Vtr, false, 0xFF, 0, false, index, 0})) {
            v->readDispatch = true;
            for (size_t i = 0; i < v->reads.size(); ++i) v->reads[i]->Callback();
            v->readDispatch = false;
            PopAccess();
        }
    }
    // Fetched after the callbacks, so a read watch can refresh the VTR and the reader gets the new
    // value.
    return v->raw;
}

// --- Watches ------------------------------------------------------------------------------

void SetWatchRecord(WatchRecord* watch) {
    // The pointer itself is stored, so the record must outlive its use. Mask and Callback are
    // looked up at each access, while a memory range is fixed here.
    if (!watch) return;
    if (!watch->Callback) {
        Diagnostic("SetWatch without a callback ignored");
        return;
    }
    const bool read = (watch->Access & WatchAccess::Read) != 0;
    const bool write = (watch->Access & WatchAccess::Write) != 0;
    if (!read && !write) {
        Diagnostic("SetWatch with access " + std::to_string(watch->Access) + " ignored");
        return;
    }
    State& s = S();
    if (watch->Size == WatchSizeVtr) {
        // For a VTR, Target is the address of a handle variable, which must already hold a defined
        // handle.
        VtrHandle handle = watch->Target ? *reinterpret_cast<VtrHandle*>(watch->Target) : nullptr;
        VtrEntry* v = VtrOf(handle);
        if (!v) {
            Diagnostic("SetWatch on a VTR that is not defined ignored");
            return;
        }
        if (read && !Contains(v->reads, watch)) v->reads.push_back(watch);
        if (write && !Contains(v->writes, watch)) v->writes.push_back(watch);
        return;
    }
    const uint32_t target = static_cast<uint32_t>(watch->Target);
    const uint32_t tag = target & Space::TagMask;
    // A target without a tag is taken as an SFR number.
    if (tag == Space::Sfr || tag == 0) {
        const uint32_t sfr = target & Space::AddressMask;
        WatchList& list = SfrWatchListCreate(sfr);
        if (read && !Contains(list.reads, watch)) list.reads.push_back(watch);
        if (write && !Contains(list.writes, watch)) list.writes.push_back(watch);
        // Bits are added from both lists, so a second watch keeps what the first one set. Extended
        // SFRs have no entry in this table.
        if (sfr < 256)
            s.sfrFlags[sfr] |= static_cast<uint8_t>((list.reads.empty() ? 0 : Host::SfrHasReadWatch) |
                                                    (list.writes.empty() ? 0 : Host::SfrHasWriteWatch));
        return;
    }
    MemorySpace& space = SpaceFor(static_cast<uint8_t>(tag >> 24));
    const uint32_t start = target & Space::AddressMask;
    // Size 0 watches one byte.
    const uint32_t size = watch->Size == 0 ? 1 : watch->Size;
    // A range of 0x20 bytes at 0xFFFFF0 is cut to end at 0x1000000.
    const uint32_t end = std::min<uint32_t>(start + size, 0x1000000u);
    if (read && !Contains(space.reads, watch)) space.reads.push_back({watch, start, end});
    if (write && !Contains(space.writes, watch)) space.writes.push_back({watch, start, end});
}

}  // namespace mavo::host
