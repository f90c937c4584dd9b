/*
 * Names a group from its index alone, without consulting the group table.
 */
#include "audio/audio_group_settings.h"

namespace Korvane::Audio {

std::string AudioGroupSettings::GetDefaultNameGroup(int index) {
    switch (index) {
        case FX:
            return "FX";
        case VOICE:
            return "VOICE";
        case MUSIC:
            return "MUSIC";
        default:
            // Negative indices land here too: -1 gives "Id -1".
            return "Id " + std::to_string(index);
    }
}

}  // namespace Korvane::Audio
