#include "core/awake_static.h"

#include <cstddef>
#include <vector>

namespace Korvane::Audio {
namespace {
struct Registry {
    std::vector<void (*)()> functions;
    std::size_t ran = 0;  // functions[0..ran) have run
};
Registry& State() {
    static Registry registry;
    return registry;
}
}  // namespace

bool AwakeStaticAttribute::Register(void (*fn)()) {
    if (fn) State().functions.push_back(fn);
    return true;
}

void AwakeStaticAttribute::RunAll() {
    Registry& r = State();
    // Indexed afresh: a function may register another, which then runs in this pass.
    while (r.ran < r.functions.size()) r.functions[r.ran++]();
}

}  // namespace Korvane::Audio
