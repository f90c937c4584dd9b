#pragma once
// A save's file image: the JSON text of docs/save-format.md. Parsing checks every value
// against its recorded type, so a file that passes holds nothing that a load could choke on.
#include <string>
#include <string_view>

#include "save/save_value.h"

namespace engine::SaveImage {
/// Reads an image into `out` (replacing its contents). False with `error` saying what is
/// wrong (and where) when the text is not a whole, well-typed save image; `out` is then
/// left empty.
bool Parse(std::string_view text, SaveValues& out, std::string& error);
/// The image of `values`, parseable by Parse.
std::string Write(const SaveValues& values);
}  // namespace engine::SaveImage
