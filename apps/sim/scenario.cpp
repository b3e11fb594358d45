#include "apps/sim/scenario.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace busline::sim {

namespace {

std::vector<std::string> words_of(const std::string& pattern) {
    std::istringstream in(pattern);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

bool parse_int(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end == s.c_str() + s.size() && out >= INT32_MIN && out <= INT32_MAX;
}

/// Empty when `value` suits `placeholder`, else what is wrong with it.
std::string check_value(const std::string& placeholder, const std::string& value) {
    double number = 0;
    long long whole = 0;
    if (placeholder == "<int>")
        return parse_int(value, whole) ? "" : "'" + value + "' is not a whole number";
    if (placeholder == "<count>")
        return parse_int(value, whole) && whole > 0 ? "" : "'" + value + "' is not a positive count";
    if (placeholder == "<number>")
        return parse_number(value, number) ? "" : "'" + value + "' is not a number";
    if (placeholder == "<seconds>" || placeholder == "<kmh>")
        return parse_number(value, number) && number >= 0 ? "" : "'" + value + "' is not a number of 0 or more";
    if (placeholder == "<phase>")
        return value == "enter" || value == "stay" || value == "leave"
                   ? ""
                   : "'" + value + "' is not enter, stay or leave";
    return "";
}

}  // namespace

std::optional<std::vector<std::string>> split_words(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
                word += q;
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<Scenario> parse_scenario(const std::string& text, const std::string& file,
                                       const Language& language, ParseError& error) {
    Scenario scenario{file, {}};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto place = file + ":" + std::to_string(number) + ": ";
        std::string why;
        auto words = split_words(line, why);
        if (!words) {
            error.message = place + why;
            return std::nullopt;
        }
        if (words->empty()) continue;

        // Usage shows the patterns of this command whose leading literal words the line matches.
        std::string usage;
        std::string close_usage;
        std::string value_problem;
        bool matched = false;
        for (std::size_t c = 0; c < language.size() && !matched; ++c) {
            auto pattern = words_of(language[c]);
            if (pattern.front() != words->front()) continue;
            usage += "\n    " + language[c];
            if (pattern.size() > 1 && pattern[1].front() != '<' && words->size() > 1 && pattern[1] == (*words)[1])
                close_usage += "\n    " + language[c];
            if (pattern.size() != words->size()) continue;
            Step step{number, c, {}};
            bool fits = true;
            for (std::size_t w = 1; w < pattern.size() && fits; ++w) {
                const auto& p = pattern[w];
                const auto& v = (*words)[w];
                if (p.front() != '<') {
                    fits = p == v;
                    continue;
                }
                auto problem = check_value(p, v);
                if (!problem.empty()) {
                    value_problem = problem;
                    fits = false;
                }
                step.args.push_back(v);
            }
            if (fits) {
                scenario.steps.push_back(std::move(step));
                matched = true;
            }
        }
        if (!close_usage.empty()) usage = close_usage;
        if (matched) continue;
        if (usage.empty())
            error.message = place + "unknown command '" + words->front() + "'";
        else if (!value_problem.empty())
            error.message = place + value_problem + "; '" + words->front() + "' takes:" + usage;
        else
            error.message = place + "'" + words->front() + "' takes:" + usage;
        return std::nullopt;
    }
    return scenario;
}

std::optional<Scenario> load_scenario(const std::string& path, const Language& language,
                                      ParseError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error.message = path + ": cannot read the scenario file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_scenario(text.str(), path, language, error);
}

}  // namespace busline::sim
