#pragma once
// Routines hosted by behaviours. A behaviour's routines end when it is destroyed or its
// object is switched off; they are stepped once per frame, after the per-frame updates,
// hosts in the order they first started a routine.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loop/routine.h"
#include "scene/object.h"
#include "scene/world.h"

namespace engine {

class Behaviour;

class RoutineHost final : public WorldObserver {
public:
    explicit RoutineHost(World& world);
    ~RoutineHost() override;
    RoutineHost(const RoutineHost&) = delete;
    RoutineHost& operator=(const RoutineHost&) = delete;

    /// The host of the running frame loop, or null.
    static RoutineHost* Current();

    /// Starts a routine on `host`, running it up to its first wait at once. Refused, with
    /// an error and an empty handle, when the host is destroyed or its object inactive.
    RoutineHandle Start(Behaviour& host, Routine routine, std::string name = {});
    RoutineHandle Start(Behaviour& host, std::shared_ptr<Enumerator> e, std::string name = {});
    bool Stop(Behaviour& host, RoutineHandle handle);
    int Stop(Behaviour& host, std::string_view name);
    void StopAll(Behaviour& host);
    bool IsRunning(const Behaviour& host, RoutineHandle handle) const;
    /// Routines still running on `host`.
    int Count(const Behaviour& host) const;

    /// Resumes every routine whose wait is over (frame loop only).
    void Step();

    void OnBehaviourStopped(Behaviour& behaviour) override;

private:
    struct Entry {
        Handle<Behaviour> host;
        std::unique_ptr<RoutineRunner> runner;
    };
    RoutineRunner* RunnerOf(const Behaviour& host) const;
    RoutineRunner* EnsureRunner(Behaviour& host);
    bool CanStart(Behaviour& host) const;
    void Sweep();

    World& _world;
    std::vector<Entry> _entries;
    std::unordered_map<std::uint64_t, std::size_t> _index;  // host id -> entry
    int _stepping = 0;
    RoutineHost* _previous = nullptr;
};

// Shorthands on the current host, for behaviours.
RoutineHandle StartRoutine(Behaviour& host, Routine routine, std::string name = {});
RoutineHandle StartRoutine(Behaviour& host, std::shared_ptr<Enumerator> e, std::string name = {});
bool StopRoutine(Behaviour& host, RoutineHandle handle);
int StopRoutine(Behaviour& host, std::string_view name);
void StopAllRoutines(Behaviour& host);

}  // namespace engine
