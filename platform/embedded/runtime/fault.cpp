/* FAULT_: the session's error stack. Entries are kept oldest first; the arrays handed out by
 * FAULT_ask_errors belong to the toolkit and stay valid until the stack changes. */
#include <hdk/fault.h>
#include <hdk/heap.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qv_internal.h"

namespace
{

struct ErrorEntry {
    int severity;
    int code;
    std::string text;
};

/* An entry's text is cut to this size, like a fixed-size platform message. */
const size_t kMaxTextLength = 1023;
/* A program that never clears the stack must not grow it without end: the oldest entries go. */
const size_t kMaxEntries = 1000;

// Oldest entry first, newest at the back. Code that alters it must call mark_changed, or
// FAULT_ask_errors would go on handing out pointers to texts that have moved or gone.
std::vector<ErrorEntry> g_stack;

/* The arrays of FAULT_ask_errors, rebuilt only after the stack changed. */
std::vector<int> g_severities;
std::vector<int> g_codes;
// Points into the strings held by g_stack and owns nothing. Adding or erasing an entry can move or
// destroy those strings, which is why a change to the stack makes the views stale.
std::vector<const char *> g_texts;
bool g_views_stale = true;

/* Last text handed out by FAULT_ask_last_error. */
std::string g_last_text;

struct CodeText {
    int code;
    const char *text;
};

// Searched from the top by qv_error_text, so the first entry would win if a code were listed
// twice.
const CodeText kCodeTexts[] = {
    {-1, "The object is not in the folder"},
    {1700, "The preference does not exist"},
    {6007, "The object is already in the folder"},
    {7001, "The instance is not loaded"},
    {7002, "The instance is loaded and not locked"},
    {7003, "The instance is locked for modification"},
    {7004, "The instance is locked for modification and has unsaved changes"},
    {7005, "The instance is new and has never been saved"},
    {7007, "The instance is locked by another process"},
    {7027, "The instance is owned by another site and cannot be locked"},
    {9010, "No such dataset type"},
    {9037, "The named reference was not found"},
    {10005, "No such group"},
    {10011, "No such user"},
    {10017, "No such site"},
    {14104, "The stored file could not be deleted from its volume"},
    {28006, "The form could not be deleted"},
    {33019, "The object is already attached to the process"},
    {38015, "The object has no such property"},
    {39014, "Not a collaboration, structure or configuration context type"},
    {39024, "A reference into a create input has no object"},
    {43004, "No such note type"},
    {43009, "Mandatory BOM line properties could not be set"},
    {43020, "The note is not set on the occurrence"},
    {45001, "Unit of measure not found"},
    {46028, "The value is already an allowed value of the option"},
    {46037, "Option not found"},
    {48013, "Same item as the previous line, whose search failed"},
    {48033, "Invalid item type"},
    {48043, "An item exists whose id differs only in letter case"},
    {48055, "The item id is not unique"},
    {48056, "The revision id is not unique"},
    {48136, "The revision sequence is already immune"},
    {51003, "The instance is write-protected: neither new nor locked for modification by this session"},
    {71528, "No classification class with that id"},
    {203020, "The item id is already used by an identifier"},
    {515001, "No write access to the object"},
    {515110, "The instance is still referenced and was not deleted"},
    {515156, "The attribute is not defined in the class"},
    {515177, "The object is owned by a remote site and updating remote objects is off"},
    {515193, "The object is owned by another site and cannot be saved"},
    {920001, "Not logged in"},
    {920002, "Null, invalid or deleted tag, or a tag of the wrong kind"},
    {920003, "No such class"},
    {920004, "No such type or object"},
    {920005, "Value of the wrong type, or a text that does not convert"},
    {920006, "Text longer than the attribute's maximum length"},
    {920007, "The object is checked out by another user"},
    {920008, "Duplicate: it already exists"},
    {920009, "Bad argument"},
    {920010, "The text does not parse"},
    {920011, "The project is inactive"},
    {920012, "System-administration privilege required"},
    {920013, "Login refused"},
    {920014, "File error"},
    {920015, "No such enquiry, markpoint or window"},
    {920016, "Operation not allowed on this object"},
    {920017, "The structure would contain itself"},
};

// Only sets the flag; the arrays are rebuilt by the next FAULT_ask_errors, so a run of pushes
// costs no rebuild each time.
void mark_changed()
{
    g_views_stale = true;
}

void push_entry(int code, const char *text)
{
    // Dropping the oldest entry before adding the new one keeps the size at 1000 at most: with
    // 1000 entries held, the first goes and the new one becomes the 1000th.
    if (g_stack.size() >= kMaxEntries) g_stack.erase(g_stack.begin());
    std::string copy(text != nullptr ? text : "");
    if (copy.size() > kMaxTextLength) copy.resize(kMaxTextLength);
    g_stack.push_back(ErrorEntry{FAULT_severity_error, code, copy});
    mark_changed();
}

/* The standard text of a code, "Error <code>" for an unknown one, as a heap copy. */
char *heap_text_of(int code)
{
    // Both branches return a block from the platform heap, so the caller can release the result
    // with HEAP_free whether or not the code is known.
    const char *text = qv_error_text(code);
    if (text != nullptr) return qv_heap_strdup(text);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Error %d", code);
    return qv_heap_strdup(buffer);
}

} // namespace

// The result is a constant from the table and must not be freed. Null means an unknown code, for
// which the callers build "Error <code>" themselves.
const char *qv_error_text(int code)
{
    for (const CodeText &entry : kCodeTexts)
        if (entry.code == code) return entry.text;
    return nullptr;
}

// Returns the code it was given, so that a caller can push and fail in one statement: "return
// qv_push_error(...)". With a null format the standard text of the code is used.
int qv_push_error(int code, const char *format, ...)
{
    if (format == nullptr) {
        const char *text = qv_error_text(code);
        // Declared outside the inner block because text may point to it until push_entry has made
        // its copy.
        char buffer[32];
        if (text == nullptr) {
            std::snprintf(buffer, sizeof buffer, "Error %d", code);
            text = buffer;
        }
        push_entry(code, text);
        return code;
    }
    // One byte more than the longest entry text, for the terminator. vsnprintf therefore cuts at
    // 1023 characters, the same limit push_entry applies.
    char buffer[kMaxTextLength + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    push_entry(code, buffer);
    return code;
}

// Looks the text up in the code table, not on the stack, so it also works for a code that was
// never pushed.
int FAULT_ask_error_text(int code, char **text)
{
    if (text != nullptr) *text = nullptr;
    QV_INJECT("FAULT_ask_error_text");
    if (text == nullptr) return qv_push_error(HDK_bad_argument, "FAULT_ask_error_text: no text pointer given");
    *text = heap_text_of(code);
    return 0;
}

// Any of the pointers may be null when that array is not wanted. The arrays run in parallel: index
// i describes the same entry in each, with the newest error at count - 1.
int FAULT_ask_errors(int *count, const int **severities, const int **codes, const char ***texts)
{
    if (count != nullptr) *count = 0;
    if (severities != nullptr) *severities = nullptr;
    if (codes != nullptr) *codes = nullptr;
    if (texts != nullptr) *texts = nullptr;
    QV_INJECT("FAULT_ask_errors");
    // Repeated calls without a change in between return the same arrays. The flag starts out true,
    // so the first call always builds them.
    if (g_views_stale) {
        g_severities.clear();
        g_codes.clear();
        g_texts.clear();
        for (const ErrorEntry &entry : g_stack) {
            g_severities.push_back(entry.severity);
            g_codes.push_back(entry.code);
            g_texts.push_back(entry.text.c_str());
        }
        g_views_stale = false;
    }
    // Returns after the rebuild, so the views hold no old pointers, and with count 0 and the null
    // arrays set above. The data() of an empty vector need not be null.
    if (g_stack.empty()) return 0;
    if (count != nullptr) *count = static_cast<int>(g_stack.size());
    if (severities != nullptr) *severities = g_severities.data();
    if (codes != nullptr) *codes = g_codes.data();
    if (texts != nullptr) *texts = g_texts.data();
    return 0;
}

// The first argument is ignored; the result is the same as that of FAULT_ask_error_text.
int FAULT_get_error_string(const void *, int code, char **text)
{
    if (text != nullptr) *text = nullptr;
    QV_INJECT("FAULT_get_error_string");
    if (text == nullptr) return qv_push_error(HDK_bad_argument, "FAULT_get_error_string: no text pointer given");
    *text = heap_text_of(code);
    return 0;
}

int FAULT_clear_errors(void)
{
    QV_INJECT("FAULT_clear_errors");
    // An already empty stack is no change, so the views are not marked stale.
    if (!g_stack.empty()) {
        g_stack.clear();
        mark_changed();
    }
    return 0;
}

// Removes at most one entry, the newest with this code, wherever it stands. With codes 5, 7, 5, 9
// on the stack, clearing 5 leaves 5, 7, 9. A code that is not there is no error.
int FAULT_clear_last_error(int code)
{
    QV_INJECT("FAULT_clear_last_error");
    // i runs one above the index: size_t has no negative values, so a loop testing i >= 0 would
    // never end.
    for (size_t i = g_stack.size(); i > 0; i--) {
        if (g_stack[i - 1].code == code) {
            g_stack.erase(g_stack.begin() + static_cast<long>(i - 1));
            mark_changed();
            break;
        }
    }
    return 0;
}

int FAULT_ask_last_error(int *code, const char **text)
{
    if (code != nullptr) *code = 0;
    if (text != nullptr) *text = nullptr;
    QV_INJECT("FAULT_ask_last_error");
    if (g_stack.empty()) return 0;
    if (code != nullptr) *code = g_stack.back().code;
    if (text != nullptr) {
        // The copy keeps the returned text usable after the stack changes. It is replaced by the
        // next call that asks for a text while the stack is not empty.
        g_last_text = g_stack.back().text;
        *text = g_last_text.c_str();
    }
    return 0;
}

// The return value tells that the error was stored and is 0 whatever the code; unlike
// qv_push_error it does not hand the code back.
int FAULT_store_error_s1(int severity, int code, const char *s1)
{
    (void)severity; /* every entry is an error (3): the only severity the program uses */
    QV_INJECT("FAULT_store_error_s1");
    const char *text = qv_error_text(code);
    char unknown[32];
    if (text == nullptr) {
        std::snprintf(unknown, sizeof unknown, "Error %d", code);
        text = unknown;
    }
    // s1 is added after the standard text, as in "No such user: smith"; null or empty leaves out
    // the colon too. Both texts go in as "%s" arguments, so a '%' inside them is not read as a
    // conversion.
    if (s1 != nullptr && s1[0] != '\0')
        qv_push_error(code, "%s: %s", text, s1);
    else
        qv_push_error(code, "%s", text);
    return 0;
}
