/*
 * Turns UTF-8 text into code page 437 codes, and those codes into key presses for the printable
 * ones.
 */
#include "console/typed_text.h"

#include "console/cp437.h"
#include "console/keys.h"
#include "console/utf8.h"

namespace quillfern {

std::vector<std::optional<unsigned char>> codesOfTypedText(std::string_view utf8) {
    std::vector<std::optional<unsigned char>> codes;
    while (!utf8.empty()) {
        const Utf8Step step = decodeUtf8(utf8);
        // Such text comes in whole characters; a cut-off one at the end is no character.
        if (step.status == Utf8Status::incomplete) break;
        // The step is removed before its status is tested, so refused bytes are skipped too and
        // the loop always moves on.
        utf8.remove_prefix(step.length);
        if (step.status == Utf8Status::invalid) continue;
        codes.push_back(unicodeToCp437(step.character));
    }
    return codes;
}

std::vector<KeyPress> pressesOfTypedText(std::string_view utf8) {
    std::vector<KeyPress> presses;
    for (const auto& code : codesOfTypedText(utf8)) {
        // Characters the code page lacks and codes below 0x20 give no press.
        if (code && *code >= 0x20) presses.push_back(keys::ordinaryKey(*code));
    }
    return presses;
}

}  // namespace quillfern
