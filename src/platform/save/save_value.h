#pragma once
// The typed values a save file holds. Each value keeps the type it was saved under and is
// read back only as that type.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

using SaveStringList = std::vector<std::string>;
/// One stored value; the alternative is its type.
using SaveValue = std::variant<bool, std::int32_t, float, std::string, SaveStringList>;
/// Every key of a save with its value, in key order.
using SaveValues = std::map<std::string, SaveValue, std::less<>>;

/// The types a save can hold.
template <class T>
concept SaveValueType = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, std::string> || std::is_same_v<T, SaveStringList>;

/// Name of a value type as the file records it: "bool", "int", "float", "string",
/// "stringList".
template <SaveValueType T>
constexpr std::string_view SaveTypeName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return "stringList";
}
std::string_view SaveTypeName(const SaveValue& value);

}  // namespace engine
