#pragma once
// Names of the values of the enums that authored fields hold. A scene file stores an enum
// as its number; the loader takes only numbers that have a name here, and the error for
// any other lists the names. Specialise next to the enum, so that a new value gets its name:
//
//   namespace engine {
//   template <>
//   struct EnumNames<game::Mood> {
//       static constexpr const char* names[] = {"sad", "happy"};  // 0, 1, ...
//   };
//   }  // namespace engine
namespace engine {

/// names[i] names the value i; values run from 0 without gaps.
template <class E>
struct EnumNames;

}  // namespace engine
