/* Session, login and command line. */
#ifndef HDK_SESSION_H
#define HDK_SESSION_H

#include <hdk/base.h>

/* Provided by the program; called by the standard main. */
int HDK_user_main(int argc, char **argv);

/* Toolkit-owned text: the value of a "name=" argument ("" when nothing follows), non-NULL for a
   bare switch given exactly, NULL when absent. */
char *HDK_ask_cli_argument(const char *name);
int HDK_ask_version_string(char **text);
int HDK_initialize_text_services(int flags);
int HDK_auto_login(void);
int HDK_init_module(const char *user_id, const char *password, const char *group);
int HDK_exit_module(logical end_session);
int HDK_set_bypass(logical on);
int HDK_date_to_string(date_t date, char **text);
int HDK_string_to_date(const char *text, date_t *date);

#endif
