#pragma once
// Marks an authored field that holds a group index, for editors; the running game never
// reads it.

namespace Korvane::Audio {

struct AudioGroupIndexAttribute {};

}  // namespace Korvane::Audio
