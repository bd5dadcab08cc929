// A key script with a fault, and the place and problem its KeyScriptError must name: the parser's
// tests and the stream's tests hold the same faults to the same three facts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/key_script.h"

namespace quillfern::testing {

struct ScriptFault {
    std::string script;
    int line;
    int column;
    std::string problem;
};

// Runs `read`, which must fail on `fault` with its place and problem; `context` names the case in
// any failure.
template <typename Read>
void expectScriptFault(const ScriptFault& fault, const std::string& context, Read read) {
    try {
        read();
        ADD_FAILURE() << "accepted: " << context;
    } catch (const KeyScriptError& error) {
        EXPECT_EQ(error.line(), fault.line) << context;
        EXPECT_EQ(error.column(), fault.column) << context;
        EXPECT_EQ(error.problem(), fault.problem) << context;
    }
}

}  // namespace quillfern::testing
