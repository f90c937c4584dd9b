#pragma once
// The state that save_sync_loop writes for a counter, and the check of a state read back.
#include <cstdint>
#include <string>

#include "save/save_file.h"

namespace savetest {

/// Big enough that a write takes a while and a kill can fall in the middle of one.
inline std::string Payload(std::int32_t counter) {
    return std::string(4000 + (counter * 7919) % 60000, static_cast<char>('a' + counter % 26));
}

inline void WriteState(engine::SaveFile& file, std::int32_t counter) {
    file.Save("counter", counter);
    file.Save("payload", Payload(counter));
    file.Save("half", counter * 0.5f);
    file.Save("odd", counter % 2 == 1);
    file.Save("list", engine::SaveStringList{std::to_string(counter), std::to_string(-counter)});
}

/// Empty when `values` hold exactly the state of their counter; otherwise what is off.
inline std::string CheckState(const engine::SaveValues& values) {
    const auto* counter =
        values.count("counter") ? std::get_if<std::int32_t>(&values.at("counter")) : nullptr;
    if (!counter) return "no counter";
    const std::int32_t n = *counter;
    engine::SaveValues expected;
    expected["counter"] = n;
    expected["payload"] = Payload(n);
    expected["half"] = n * 0.5f;
    expected["odd"] = n % 2 == 1;
    expected["list"] = engine::SaveStringList{std::to_string(n), std::to_string(-n)};
    return values == expected ? "" : "the state of counter " + std::to_string(n) + " is mixed";
}

}  // namespace savetest
