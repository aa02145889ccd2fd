#pragma once

// Options of a command line, read by one table: each option once (given again, only with the same
// value), its value after a blank or after '=', the other words kept in order.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace voskar::cli {

using Args = std::vector<std::string>;

struct OptionSpec {
    std::string_view name;        // "--port"
    std::string_view value = {};  // what its value is, for the error that misses it ("a DEVICE or COMn");
                                  // empty: a flag, which takes no value
    std::string_view alias = {};  // another spelling of the same option ("-h")
    // For an option whose value may be two words ("--scope route 5"): whether this first word
    // wants a second one.
    bool (*wantsSecondWord)(std::string_view first) = nullptr;

    bool TakesValue() const { return !value.empty(); }
};

class ParsedOptions {
public:
    bool Has(std::string_view name) const { return given_.find(std::string(name)) != given_.end(); }
    // The option's value words (one, or two for a two-word value); empty for a flag or one not given.
    const Args& Words(std::string_view name) const;
    std::optional<std::string> Value(std::string_view name) const;

    Args Rest;  // the words that are no option of the table, in their order

private:
    friend bool ParseOptions(const Args&, std::span<const OptionSpec>, bool, ParsedOptions&, std::string&);
    std::map<std::string, Args, std::less<>> given_;
};

// Reads args by table into parsed. An option given twice with different values, a value missing
// or given to a flag, and (unless keepUnknown) a word starting with '-' that the table does not
// know are errors: then false, with one line in error that says what was wrong. keepUnknown
// leaves unknown options in Rest for the next table (the program's options come first, the
// command's after them). "-" alone is a word, not an option.
bool ParseOptions(const Args& args, std::span<const OptionSpec> table, bool keepUnknown, ParsedOptions& parsed,
                  std::string& error);

}  // namespace voskar::cli
