#pragma once
// The player's progress as the save keeps it: the level being played and the hearts banked
// over all levels. Both only ever grow, so they stop at the largest int instead of wrapping
// into negative numbers that the save would then keep.
namespace game::Progress {

/// a + b, held at the ends of int instead of overflowing.
int AddSaturated(int a, int b);

/// The stored "current_level", counted from 1. A stored value below 1 (an edited or damaged
/// save) counts as 1, with a warning.
int CurrentLevel();
/// Stores "current_level" = `level`.
void SetCurrentLevel(int level);

/// The stored "money".
int Money();
/// Adds `hearts` to "money", held at the largest int.
void BankHearts(int hearts);

}  // namespace game::Progress
