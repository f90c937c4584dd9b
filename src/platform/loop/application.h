#pragma once
// The game's way to end the run itself, with the program's exit status: for a state the
// game cannot go on from, which would otherwise leave the player in front of a level that
// never ends. The host finishes the frame, sends the quit notice and exits.
#include <string>

namespace engine::Application {

/// Asks the host to stop after this frame. `exitCode` becomes the program's status (0 for
/// a normal end); of several requests the highest code wins. `reason` is one line for the
/// player, said when the program exits.
void Quit(int exitCode = 0, std::string reason = {});
bool QuitRequested();
int ExitCode();
const std::string& QuitReason();
/// Forgets a request; each host starts with none.
void Reset();

}  // namespace engine::Application
