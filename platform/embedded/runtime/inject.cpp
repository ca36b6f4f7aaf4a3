/* Fault injection for tests: QV_FAULT_INJECT names toolkit calls that fail with a given code,
 * on every call or on the Nth call only, so that error paths run end to end.
 *
 *     QV_FAULT_INJECT="ENT_save=515193"            every ENT_save fails with 515193
 *     QV_FAULT_INJECT="ENT_save=515193@3"          only the 3rd ENT_save of the process fails
 *     QV_FAULT_INJECT="ENT_save=515193@3,DIR_insert=6007"
 *
 * Entries are separated by ","; blanks around names and numbers are ignored; a malformed entry is
 * reported once on standard error and ignored. Calls are counted per name from the first call
 * of the process. */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "qv_internal.h"

namespace
{

struct InjectRule {
    std::string call;
    int code;
    long nth; /* 0 = every call */
};

bool g_loaded = false;
std::vector<InjectRule> g_rules;
std::unordered_map<std::string, long> g_counts;

std::string trimmed(const std::string &text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) first++;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) last--;
    return text.substr(first, last - first);
}

/* Whole text is a decimal integer (optional sign); stores it in value. */
bool parse_number(const std::string &text, long *value)
{
    if (text.empty()) return false;
    char *end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') return false;
    *value = number;
    return true;
}

bool parse_rule(const std::string &entry, InjectRule *rule)
{
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) return false;
    rule->call = trimmed(entry.substr(0, equals));
    std::string value = trimmed(entry.substr(equals + 1));
    rule->nth = 0;
    const size_t at = value.find('@');
    if (at != std::string::npos) {
        if (!parse_number(trimmed(value.substr(at + 1)), &rule->nth) || rule->nth < 1) return false;
        value = trimmed(value.substr(0, at));
    }
    long code = 0;
    if (rule->call.empty() || !parse_number(value, &code) || code == 0) return false;
    rule->code = static_cast<int>(code);
    return true;
}

void load_rules()
{
    g_loaded = true;
    g_rules.clear();
    g_counts.clear();
    const char *setting = std::getenv("QV_FAULT_INJECT");
    if (setting == nullptr) return;
    std::string text(setting);
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string entry = trimmed(text.substr(start, comma - start));
        if (!entry.empty()) {
            InjectRule rule;
            if (parse_rule(entry, &rule))
                g_rules.push_back(rule);
            else
                std::fprintf(stderr, "QV_FAULT_INJECT: ignoring malformed entry '%s'\n", entry.c_str());
        }
        start = comma + 1;
    }
}

} // namespace

void qv_inject_reset(void)
{
    load_rules();
}

int qv_inject(const char *call)
{
    if (!g_loaded) load_rules();
    if (g_rules.empty() || call == nullptr) return 0;
    bool named = false;
    for (const InjectRule &rule : g_rules)
        if (rule.call == call) named = true;
    if (!named) return 0;
    const long count = ++g_counts[call];
    for (const InjectRule &rule : g_rules) {
        if (rule.call != call || (rule.nth != 0 && rule.nth != count)) continue;
        const char *text = qv_error_text(rule.code);
        if (text != nullptr) return qv_push_error(rule.code, "%s (injected failure of %s)", text, call);
        return qv_push_error(rule.code, "Error %d (injected failure of %s)", rule.code, call);
    }
    return 0;
}
