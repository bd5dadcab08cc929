// An environment variable as one test or run needs it, and as it stood before once the test is
// done: the program reads its settings (the state directory, the interpreter, the search path, the
// locale) from the environment, which belongs to the whole test process.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace quillfern::testing {

class EnvironmentSetting {
  public:
    // Sets `name` to `value`; nothing: takes it away.
    EnvironmentSetting(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* previous = ::getenv(name)) previous_ = previous;
        set(value);
    }
    ~EnvironmentSetting() { set(previous_); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

  private:
    void set(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> previous_;
};

}  // namespace quillfern::testing
