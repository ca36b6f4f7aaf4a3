/*
 * hdk_main.cpp
 *
 * The toolkit's standard main, built into the program: it prepares the
 * platform, calls the program's HDK_user_main under a guard, logs out behind
 * the program's back when the program returned while still logged in, and
 * runs the platform's at-exit callback last.
 *
 * The guard: the platform's own builds guard the call with a structured
 * exception handler that also sees hardware faults and lets the run go on to
 * the logged-in check.  Linux has no such handler.  Thrown exceptions are
 * caught by C++ below; for a fault signal (SIGSEGV, SIGBUS, SIGFPE) the
 * handler saves the diagnostic context, writes the system-error note to the
 * platform's system log and ends the process by the signal itself.  What
 * cannot be reproduced is carrying on after the fault: the logout of the
 * logged-in check and the at-exit callback do not run, and the process does
 * not end with exit code 0 but by the signal.
 */
#include <hdk/hdk.h>

#include <exception>
#include <memory>
#include <signal.h>
#include <stdio.h>
#include <string.h>

/* ------------------------------------------------------------------------
 * The at-exit callback the platform may hand over
 * ------------------------------------------------------------------------ */
static QV_atexit_callback_t atexit_callback = nullptr;

static int register_atexit_callback(QV_atexit_callback_t callback)
{
    if (atexit_callback != nullptr) return 1;
    atexit_callback = callback;
    return 0;
}

/* Calls the stored callback; no step of the program calls it. */
int call_atexit_callback(void *p1, void *p2, void *p3, void *p4)
{
    (void)p1;
    (void)p2;
    (void)p3;
    (void)p4;
    if (atexit_callback == nullptr) return 0;
    return atexit_callback();
}

/* ------------------------------------------------------------------------
 * The fault guard
 * ------------------------------------------------------------------------ */
static void main_exception_filter(int iSignal, siginfo_t *pInfo, void *pContext)
{
    (void)pInfo;
    DIAG_save_context(pContext);
    DIAG_lprintf("#### System error ####\nTop level exception handler caught an exception.\n\n");

    /* End the process by the same signal, with its default action. */
    signal(iSignal, SIG_DFL);
    raise(iSignal);
}

static int guarded_user_main(int argc, char **argv)
{
    struct sigaction sa;
    memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = main_exception_filter;
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, nullptr);
    sigaction(SIGBUS, &sa, nullptr);
    sigaction(SIGFPE, &sa, nullptr);

    return HDK_user_main(argc, argv);
}

/* A password given on the command line would stay readable in the process
   list for the whole run: once the platform holds its own copy of the
   arguments, the text of -p= is wiped from the process's argument list. */
static void wipe_password_argument(int argc, char **argv)
{
    for (int i = 1; argv != nullptr && i < argc; i++) {
        if (argv[i] != nullptr && strncmp(argv[i], "-p=", 3) == 0) memset(argv[i] + 3, 0, strlen(argv[i] + 3));
    }
}

/* Frees the converted argument array however the guarded block ends. */
struct converted_args_deleter {
    void operator()(char **ppszArgs) const
    {
        if (ppszArgs != nullptr) Quenvale::free_unpacked_SM_string_array(ppszArgs);
    }
};

int main(int argc, char **argv)
{
    int iResult = 0;

    try {
        char **ppszConverted = nullptr;
        LOC_init_utf8(argc, argv, &ppszConverted);
        std::unique_ptr<char *, converted_args_deleter> pArgs(ppszConverted);

        try {
            HDK__initialise_qv(argc, pArgs.get());
            wipe_password_argument(argc, argv);
        } catch (ZEM::Error::Exception &e) {
            e.set_location("hdk_main", 142);
            fprintf(stderr, "Fatal Error: Failed to start the program, see syslog for details\n");
            e.write_to_syslog();
        }

        QV__register_ms_main_atexit(register_atexit_callback);
        iResult = guarded_user_main(argc, pArgs.get());
    } catch (FailInfo &fi) {
        fprintf(stderr, "QV Error: Caught exception: %d\n", fi.failinfo());
        iResult = 1;
    } catch (std::exception &e) {
        fprintf(stderr, "Fatal Error: Top level std::exception handler called. Caught  exception: %s\n", e.what());
        iResult = 1;
    } catch (...) {
        fprintf(stderr, "Fatal Error: Top level catch-all called.\n");
        iResult = 1;
    }

    logical lRunning = false;
    RUX_is_running(&lRunning);
    if (lRunning) {
        DIAG_set_log_file_status(1);
        DIAG_lprintf(
            "\n\nNote that the HDK_user_main program has logged in, but never logged out before returning\n\n");
        RUX_logout(true);
        int iExit = RUX_exit_module();
        if (iExit != 0 && iResult == 1) iResult = iExit;
    }

    if (atexit_callback != nullptr) {
        try {
            atexit_callback();
        } catch (FailInfo &fi) {
            fprintf(stderr, "Multisite cleanup error: Caught  exception: %d\n", fi.failinfo());
        } catch (std::exception &e) {
            fprintf(stderr, "Multisite cleanup error: Top level std::exception handler called. Caught  exception: %s\n",
                    e.what());
        } catch (...) {
            fprintf(stderr, "Multisite cleanup error: Top level catch-all called.\n");
        }
    }
    return iResult;
}
