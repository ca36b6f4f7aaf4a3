/* Standard main support: argument conversion, platform start, at-exit registrar, system log, exceptions. */
#ifndef HDK_RUNTIME_H
#define HDK_RUNTIME_H

#include <hdk/base.h>

/* The at-exit callback the platform may hand over, and the program's registrar for it. */
typedef int (*QV_atexit_callback_t)(void);
typedef int (*QV_atexit_registrar_t)(QV_atexit_callback_t callback);

int LOC_init_utf8(int argc, char **argv, char ***converted);

namespace Quenvale
{
/* Frees an array made by LOC_init_utf8 (NULL-terminated, each string its own block). */
void free_unpacked_SM_string_array(char **array);
} // namespace Quenvale

int HDK__initialise_qv(int argc, char **argv);
int QV__register_ms_main_atexit(QV_atexit_registrar_t registrar);

int DIAG_save_context(void *context);
int DIAG_lprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int DIAG_set_log_file_status(int status);

namespace ZEM
{
namespace Error
{
/* The platform's error exception: carries a code, a text and the place that caught it. */
class Exception
{
public:
    Exception(int code, const char *text);
    int code() const { return m_code; }
    const char *text() const { return m_text; }
    void set_location(const char *file, int line);
    /* Writes the exception's description to the system log. */
    void write_to_syslog() const;

private:
    int m_code;
    char m_text[256];
    char m_file[128];
    int m_line;
};
} // namespace Error
} // namespace ZEM

/* The platform's error-code exception. */
class FailInfo
{
public:
    explicit FailInfo(int code) : m_code(code) {}
    int failinfo() const { return m_code; }

private:
    int m_code;
};

#endif
