/*
 * Reads a command line by a table of OptionSpec rows. ParseOptions walks the words once and looks
 * up each word that starts with '-' by its name or alias. It stores that option's value words in
 * the ParsedOptions' map under the row's main name, and every other word goes to Rest in order.
 * Has, Words and Value then answer by that main name, so "-h" is found as "--help". A repeat with
 * the same words passes, but a different value stops the parse with one error line.
 */
#include "cli_options.h"

namespace voskar::cli {

namespace {

// A plain scan in table order: the first row whose name, or non-empty alias, equals the word wins,
// and null means the table does not know it.
const OptionSpec* Find(std::span<const OptionSpec> table, std::string_view name)
{
    for (const OptionSpec& spec : table) {
        if (name == spec.name || (!spec.alias.empty() && name == spec.alias)) {
            return &spec;
        }
    }
    return nullptr;
}

std::string Joined(const Args& words)
{
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

}  // namespace

const Args& ParsedOptions::Words(std::string_view name) const
{
    // The static empty list keeps the returned reference valid for an option that was not given.
    static const Args none;
    const auto found = given_.find(name);
    return found == given_.end() ? none : found->second;
}

std::optional<std::string> ParsedOptions::Value(std::string_view name) const
{
    const auto found = given_.find(name);
    // A flag is stored with no words, so for a flag Has is true while Value is nullopt.
    if (found == given_.end() || found->second.empty()) {
        return std::nullopt;
    }
    return Joined(found->second);
}

bool ParseOptions(const Args& args, std::span<const OptionSpec> table, bool keepUnknown, ParsedOptions& parsed,
                  std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') {
            parsed.Rest.push_back(arg);
            continue;
        }
        // "--name=value": the value is part of the same word.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // Only a word starting with "--" is split, and at its first '=': "--port=A=B" gives name
        // "--port" and value "A=B". Without '=', equals stays npos and substr returns the whole
        // word.
        const std::string name = arg.substr(0, equals);
        const OptionSpec* spec = Find(table, name);
        if (spec == nullptr) {
            if (!keepUnknown) {
                error = "unknown option '" + name + "'";
                return false;
            }
            parsed.Rest.push_back(arg);
            continue;
        }
        Args words;
        if (!spec->TakesValue()) {
            if (equals != std::string::npos) {
                error = std::string(spec->name) + " takes no value";
                return false;
            }
        } else {
            if (equals != std::string::npos) {
                words.push_back(arg.substr(equals + 1));
            } else if (i + 1 < args.size()) {
                words.push_back(args[++i]);
            }
            // "--port=" and a "--port" that ends the line both stop here.
            if (words.empty() || words.front().empty()) {
                error = std::string(spec->name) + " needs " + std::string(spec->value);
                return false;
            }
            // The second word is taken whatever it is, even one starting with '-': "--scope route
            // 5" stores ["route", "5"], and at the end of the line the value stays one word.
            if (spec->wantsSecondWord != nullptr && spec->wantsSecondWord(words.front()) && i + 1 < args.size()) {
                words.push_back(args[++i]);
            }
        }
        const std::string key(spec->name);
        const auto earlier = parsed.given_.find(key);
        // The word lists are compared, so "--fast --fast" or "--port A --port=A" passes.
        if (earlier != parsed.given_.end() && earlier->second != words) {
            error = key + " given twice, as '" + Joined(earlier->second) + "' and as '" + Joined(words) + "'";
            return false;
        }
        parsed.given_[key] = words;
    }
    return true;
}

}  // namespace voskar::cli
