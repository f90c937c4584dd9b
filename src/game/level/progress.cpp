/*
 * Passes the level number and the banked hearts straight to and from storage, keeping no copy, so
 * a read follows whatever was stored last.
 */
#include "game/level/progress.h"

#include <limits>
#include <string>

#include "base/log.h"
#include "sdk/global_constants.h"
#include "sdk/storage_module.h"

namespace game::Progress {

using LumetraSDK::GlobalConstants;
using LumetraSDK::StorageModule;

// Two ints overflow only when their signs agree, so the sign of b alone picks the end: the largest
// int plus 1 stays the largest, the smallest plus -1 stays the smallest.
int AddSaturated(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int CurrentLevel() {
    const int level = StorageModule::GetValue<int>(GlobalConstants::CurrentLevel, 1);
    if (level >= 1) return level;
    engine::Log::Warning("Progress: the save holds current_level " + std::to_string(level) +
                         "; playing level 1");
    return 1;
}

void SetCurrentLevel(int level) {
    StorageModule::SetValue<int>(GlobalConstants::CurrentLevel, level);
}

int Money() {
    return StorageModule::GetValue<int>(GlobalConstants::Money, 0);
}

// Banking 30 on a stored 120 leaves 150.
void BankHearts(int hearts) {
    StorageModule::SetValue<int>(GlobalConstants::Money, AddSaturated(Money(), hearts));
}

}  // namespace game::Progress
