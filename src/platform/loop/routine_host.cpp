/*
 * Keeps one routine runner per behaviour and steps the runners in list order. Starting a routine
 * checks the behaviour, finds or creates its runner through an index from object id to list
 * position, and runs the first step at once. Runners that are idle or whose behaviour is gone are
 * dropped only after a stepping pass, when the index is rebuilt to match. The free functions
 * forward to the current host, which is set on construction and handed back on destruction.
 */
#include "loop/routine_host.h"

#include "base/log.h"
#include "scene/component.h"
#include "scene/game_object.h"

namespace engine {
namespace {
RoutineHost* g_current = nullptr;
// Packs the slot into the upper 32 bits and the serial into the lower ones: slot 2 with serial 5
// gives 0x200000005.
std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.slot) << 32) | id.serial; }
}  // namespace

RoutineHost::RoutineHost(World& world) : _world(world), _previous(g_current) {
    g_current = this;
    _world.AddObserver(this);
}

RoutineHost::~RoutineHost() {
    _world.RemoveObserver(this);
    // A host destroyed while a newer one is current leaves the newer one in place.
    if (g_current == this) g_current = _previous;
}

RoutineHost* RoutineHost::Current() { return g_current; }

RoutineRunner* RoutineHost::RunnerOf(const Behaviour& host) const {
    auto it = _index.find(Key(host.Id()));
    return it == _index.end() ? nullptr : _entries[it->second].runner.get();
}

RoutineRunner* RoutineHost::EnsureRunner(Behaviour& host) {
    if (RoutineRunner* r = RunnerOf(host)) return r;
    // The index entry goes in first because the size before the push is the position the new entry
    // will take.
    _index.emplace(Key(host.Id()), _entries.size());
    _entries.push_back({Handle<Behaviour>(&host), std::make_unique<RoutineRunner>()});
    return _entries.back().runner.get();
}

// Tests the object's active state only, not whether the behaviour itself is enabled.
bool RoutineHost::CanStart(Behaviour& host) const {
    if (!host.IsAlive()) {
        Log::Error("StartRoutine: the host " + host.TypeName() + " has been destroyed");
        return false;
    }
    if (!host.GetGameObject().ActiveInHierarchy()) {
        Log::Error("StartRoutine: a routine cannot start on " + host.TypeName() + " because '" +
                   host.GetGameObject().Path() + "' is inactive");
        return false;
    }
    return true;
}

RoutineHandle RoutineHost::Start(Behaviour& host, Routine routine, std::string name) {
    if (!CanStart(host)) return {};
    return EnsureRunner(host)->Start(std::move(routine), std::move(name));
}

RoutineHandle RoutineHost::Start(Behaviour& host, std::shared_ptr<Enumerator> e, std::string name) {
    if (!CanStart(host)) return {};
    return EnsureRunner(host)->Start(std::move(e), std::move(name));
}

bool RoutineHost::Stop(Behaviour& host, RoutineHandle handle) {
    RoutineRunner* r = RunnerOf(host);
    return r && r->Stop(handle);
}

int RoutineHost::Stop(Behaviour& host, std::string_view name) {
    RoutineRunner* r = RunnerOf(host);
    return r ? r->Stop(name) : 0;
}

void RoutineHost::StopAll(Behaviour& host) {
    if (RoutineRunner* r = RunnerOf(host)) r->StopAll();
}

bool RoutineHost::IsRunning(const Behaviour& host, RoutineHandle handle) const {
    RoutineRunner* r = RunnerOf(host);
    return r && r->IsRunning(handle);
}

int RoutineHost::Count(const Behaviour& host) const {
    RoutineRunner* r = RunnerOf(host);
    return r ? r->Count() : 0;
}

// Only marks the routines as ended or frees them; the entry itself stays listed until the next
// sweep, so a pass in progress keeps its positions.
void RoutineHost::OnBehaviourStopped(Behaviour& behaviour) { StopAll(behaviour); }

void RoutineHost::Step() {
    ++_stepping;
    // Hosts that start their first routine during the pass wait for the next frame.
    const std::size_t n = _entries.size();
    // Entries are neither removed nor reordered while the counter is raised, so positions below n
    // stay valid throughout the pass.
    for (std::size_t i = 0; i < n; ++i) {
        if (!_entries[i].host.IsAlive()) continue;
        // Index again: a routine may start one on a new host and grow the list.
        _entries[i].runner->Step();
    }
    --_stepping;
    Sweep();
}

// Compacts the list in place, keeping its order. With entries A, B and C where B is idle, C moves
// to position 1 and the list shrinks to 2. A behaviour dropped here gets a new runner at the end
// of the list when it next starts a routine.
void RoutineHost::Sweep() {
    if (_stepping > 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!e.host.IsAlive() || e.runner->Count() == 0) continue;
        // Skipped when nothing before it was dropped, so an entry is never moved onto itself.
        if (kept != i) _entries[kept] = std::move(e);
        ++kept;
    }
    _entries.resize(kept);
    _index.clear();
    for (std::size_t i = 0; i < _entries.size(); ++i) _index.emplace(Key(_entries[i].host.Id()), i);
}

namespace {
RoutineHost* HostOrError() {
    RoutineHost* h = RoutineHost::Current();
    if (!h) Log::Error("StartRoutine: no frame loop is running");
    return h;
}
}  // namespace

RoutineHandle StartRoutine(Behaviour& host, Routine routine, std::string name) {
    RoutineHost* h = HostOrError();
    return h ? h->Start(host, std::move(routine), std::move(name)) : RoutineHandle{};
}
RoutineHandle StartRoutine(Behaviour& host, std::shared_ptr<Enumerator> e, std::string name) {
    RoutineHost* h = HostOrError();
    return h ? h->Start(host, std::move(e), std::move(name)) : RoutineHandle{};
}
// Without a current host, stopping quietly reports that nothing was stopped, whereas starting logs
// an error.
bool StopRoutine(Behaviour& host, RoutineHandle handle) {
    RoutineHost* h = RoutineHost::Current();
    return h && h->Stop(host, handle);
}
int StopRoutine(Behaviour& host, std::string_view name) {
    RoutineHost* h = RoutineHost::Current();
    return h ? h->Stop(host, name) : 0;
}
void StopAllRoutines(Behaviour& host) {
    if (RoutineHost* h = RoutineHost::Current()) h->StopAll(host);
}

}  // namespace engine
