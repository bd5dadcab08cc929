// The terminal's key decoder on arbitrary bytes: every press it gives is one the key queue can
// hold (an ordinary code, an extended key, a press with no code, or a break), nothing is left
// unfinished once the escape time has run out, and where the reads of the same bytes end does
// not change the presses.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

using quillfern::KeyPress;
using quillfern::TerminalKeyDecoder;

void checkPress(const KeyPress& press) {
    if (press.breakRequest) {
        if (!press.code.empty()) std::abort();
        return;
    }
    if (press.code.size() > 2) std::abort();
    if (press.code.size() == 1 && press.code[0] == '\0') std::abort();
    if (press.code.size() == 2 && press.code[0] != '\0') std::abort();
}

std::vector<std::string> codesOf(const std::vector<KeyPress>& presses) {
    std::vector<std::string> codes;
    for (const KeyPress& press : presses) {
        checkPress(press);
        codes.push_back(press.breakRequest ? std::string("<break>") : press.code);
    }
    return codes;
}

// All the bytes at one moment, in reads that end where `cuts` says, then the escape time run out.
std::vector<std::string> decode(std::string_view bytes, std::string_view cuts) {
    TerminalKeyDecoder decoder;
    const TerminalKeyDecoder::TimePoint moment{};
    std::vector<std::string> codes;
    std::size_t cut = 0;
    while (!bytes.empty()) {
        const std::size_t length =
            cuts.empty() ? bytes.size()
                         : 1 + static_cast<unsigned char>(cuts[cut++ % cuts.size()]) % 8;
        const std::size_t taken = std::min(length, bytes.size());
        for (std::string& code : codesOf(decoder.feed(bytes.substr(0, taken), moment)))
            codes.push_back(std::move(code));
        bytes.remove_prefix(taken);
    }
    for (std::string& code : codesOf(decoder.expire(moment + std::chrono::seconds(1))))
        codes.push_back(std::move(code));
    if (decoder.deadline()) std::abort();
    return codes;
}

}  // namespace

// The first byte says how many of the rest set where the reads end; the others are the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cutCount = std::min<std::size_t>(data[0] % 16, all.size());
    const std::string_view cuts = all.substr(0, cutCount);
    const std::string_view bytes = all.substr(cutCount);
    if (decode(bytes, {}) != decode(bytes, cuts)) std::abort();
    return 0;
}
