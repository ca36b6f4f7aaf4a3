/* Session error stack. */
#ifndef HDK_FAULT_H
#define HDK_FAULT_H

#include <hdk/base.h>

/* Turns error codes into text and reads, clears and adds to the session error stack.
   FAULT_ask_errors hands out parallel read-only arrays that share one index and count. */
int FAULT_ask_error_text(int code, char **text);
int FAULT_ask_errors(int *count, const int **severities, const int **codes, const char ***texts);
int FAULT_get_error_string(const void *object, int code, char **text);
int FAULT_clear_errors(void);
int FAULT_clear_last_error(int code);
int FAULT_ask_last_error(int *code, const char **text);
int FAULT_store_error_s1(int severity, int code, const char *s1);

#endif
