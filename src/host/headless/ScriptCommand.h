#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::headless {

class ScriptRun;

// What a line that cannot be done or an expectation that does not hold
// throws; the run reports it with the line's number.
class ScriptFailure : public std::runtime_error {
public:
    explicit ScriptFailure(const std::string &what) : std::runtime_error(what) {}
};

using Words = std::vector<std::string>;

// The actions and expectations: each checks its words and does its part,
// throwing ScriptFailure when it cannot.
struct Command {
    std::string_view verb;
    std::size_t minWords; // after the verb
    std::size_t maxWords; // SIZE_MAX: any number
    std::function<void(ScriptRun &, const Words &)> run;
};
const std::vector<Command> &actions();
const std::vector<Command> &expectations();

// A whole number written in the script.
int number(const std::string &word);

// "Field=value" words of a row.
std::vector<std::pair<std::string, std::string>> fieldValues(const Words &words, std::size_t from);

} // namespace host::headless
