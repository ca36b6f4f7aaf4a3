/* The runtime around the standard main: argument conversion, platform start and command line,
 * the system log, version, at-exit registration and the platform's exception classes. */
#include <hdk/hdk_session.h>
#include <hdk/heap.h>
#include <hdk/qv_string.h>
#include <hdk/runtime.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "qv_internal.h"

namespace
{

/* The process arguments kept by HDK__initialise_qv for HDK_ask_cli_argument; own copies, so that
   the texts handed out stay valid for the whole run. */
/* The process's arguments, copied once at start-up; freed with the process's static data. */
struct argument_list : std::vector<char *> {
    ~argument_list()
    {
        for (char *argument : *this) std::free(argument);
    }
};
argument_list g_arguments;

/* DIAG_set_log_file_status: the system log is written while this is on. */
bool g_syslog_on = true;

std::string g_data_dir;

const char kVersion[] = "Quenvale HDK 1.0 (embedded platform)";

/* Appends text to syslog.txt in the site folder; false when it cannot be opened. */
bool append_to_syslog(const char *text)
{
    if (!g_syslog_on) return true;
    std::string path = std::string(qv_data_dir()) + "/syslog.txt";
    FILE *log = std::fopen(path.c_str(), "a");
    if (log == nullptr) return false;
    std::fputs(text, log);
    std::fclose(log);
    return true;
}

std::string vformat(const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

/* ---- Internal helpers ------------------------------------------------------------------------ */

const char *qv_data_dir(void)
{
    const char *data = std::getenv("QV_DATA");
    if (data != nullptr && data[0] != '\0') {
        g_data_dir = data;
    } else {
        const char *home = std::getenv("HOME");
        g_data_dir = std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/.quenvale/site";
    }
    return g_data_dir.c_str();
}

void qv_syslog(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    char stamp[64];
    const time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::string line = std::string(stamp) + " [" + std::to_string(getpid()) + "] " + text + "\n";
    append_to_syslog(line.c_str());
}

/* ---- LOC_, Quenvale:: ------------------------------------------------------------------------ */

int LOC_init_utf8(int argc, char **argv, char ***converted)
{
    if (converted != nullptr) *converted = nullptr;
    QV_INJECT("LOC_init_utf8");
    if (converted == nullptr || argc < 0 || (argc > 0 && argv == nullptr))
        return qv_push_error(HDK_bad_argument, "LOC_init_utf8: bad arguments");
    /* Arguments on this platform are UTF-8 already: the conversion is a copy, NULL-terminated. */
    char **copy = static_cast<char **>(HEAP_alloc(sizeof(char *) * (static_cast<size_t>(argc) + 1)));
    if (copy == nullptr) return HDK_bad_argument;
    for (int i = 0; i < argc; i++) copy[i] = qv_heap_strdup(argv[i] != nullptr ? argv[i] : "");
    copy[argc] = nullptr;
    *converted = copy;
    return 0;
}

void Quenvale::free_unpacked_SM_string_array(char **array)
{
    if (array == nullptr) return;
    for (char **element = array; *element != nullptr; element++) HEAP_free(*element);
    HEAP_free(array);
}

/* ---- HDK__, HDK_ command line and version ---------------------------------------------------- */

int HDK__initialise_qv(int argc, char **argv)
{
    QV_INJECT("HDK__initialise_qv");
    for (char *argument : g_arguments) std::free(argument);
    g_arguments.clear();
    for (int i = 0; argv != nullptr && i < argc; i++)
        if (argv[i] != nullptr) g_arguments.push_back(strdup(argv[i]));
    return 0;
}

char *HDK_ask_cli_argument(const char *name)
{
    if (name == nullptr || name[0] == '\0') return nullptr;
    const size_t length = std::strlen(name);
    const bool takes_value = name[length - 1] == '=';
    /* Element 0 is the program itself; the first occurrence wins. */
    for (size_t i = 1; i < g_arguments.size(); i++) {
        char *argument = g_arguments[i];
        if (takes_value) {
            if (std::strncmp(argument, name, length) == 0) return argument + length;
        } else if (std::strcmp(argument, name) == 0) {
            return argument;
        }
    }
    return nullptr;
}

int HDK_ask_version_string(char **text)
{
    if (text != nullptr) *text = nullptr;
    QV_INJECT("HDK_ask_version_string");
    if (text == nullptr) return qv_push_error(HDK_bad_argument, "HDK_ask_version_string: no text pointer given");
    *text = qv_heap_strdup(kVersion);
    return 0;
}

/* ---- QV__ ------------------------------------------------------------------------------------ */

int QV__register_ms_main_atexit(QV_atexit_registrar_t)
{
    QV_INJECT("QV__register_ms_main_atexit");
    /* The embedded platform has no multi-site clean-up to hand over. */
    return 0;
}

/* ---- DIAG_ ----------------------------------------------------------------------------------- */

int DIAG_save_context(void *)
{
    QV_INJECT("DIAG_save_context");
    qv_syslog("Diagnostic context saved after a fault.");
    return 0;
}

int DIAG_lprintf(const char *format, ...)
{
    QV_INJECT("DIAG_lprintf");
    if (format == nullptr) return qv_push_error(HDK_bad_argument, "DIAG_lprintf: no format given");
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    if (!append_to_syslog(text.c_str()))
        return qv_push_error(HDK_file_error, "Cannot write the system log in '%s': %s", qv_data_dir(),
                             std::strerror(errno));
    return 0;
}

int DIAG_set_log_file_status(int status)
{
    QV_INJECT("DIAG_set_log_file_status");
    g_syslog_on = status != 0;
    return 0;
}

/* ---- Exceptions ------------------------------------------------------------------------------ */

ZEM::Error::Exception::Exception(int code, const char *text) : m_code(code), m_text(), m_file(), m_line(0)
{
    std::snprintf(m_text, sizeof m_text, "%s", text != nullptr ? text : "");
}

void ZEM::Error::Exception::set_location(const char *file, int line)
{
    std::snprintf(m_file, sizeof m_file, "%s", file != nullptr ? file : "");
    m_line = line;
}

void ZEM::Error::Exception::write_to_syslog() const
{
    qv_syslog("Platform error %d: %s (caught in %s, line %d)", m_code, m_text, m_file, m_line);
}

/* ---- qv_ strings ----------------------------------------------------------------------------- */

/* The platform's plain copy: it cannot be bounded with this signature. The program's wrappers
   pass buffers sized by the toolkit's length limits plus one, and every text the toolkit hands out
   is refused at write time when longer than those limits, so the copy always fits. */
char *qv_strcpy(char *destination, const char *source)
{
    if (destination == nullptr) return nullptr;
    if (source == nullptr) {
        destination[0] = '\0';
        return destination;
    }
    return std::strcpy(destination, source);
}
