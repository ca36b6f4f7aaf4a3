/*
 * nuv_lib_files.cpp
 *
 * The one way the program opens a file to write (see nuv_lib_files.h).
 */
#include "nuv_lib_files.h"
#include "nuv_lib_strings.h"

#include <hdk/blob.h>
#include <hdk/fault.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks the descriptor after the open and before anything is written, so a refused file is left
// with its contents as they were. Each refusal writes a reason, closes what was opened and returns
// -1, so the caller owns a descriptor only when the result is 0 or more, and must then close it.
int NUV_FILE_open_output(const char *pszName, int iAppend, mode_t iPerm, int *piSiteFile, char *pszReason,
                         size_t iReasonSize)
{
    *piSiteFile = 0;
    if (iReasonSize > 0) pszReason[0] = '\0';
    int fd = open(pszName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (iAppend ? O_APPEND : 0), iPerm);
    if (fd < 0) {
        NUV_STR_copy(pszReason, iReasonSize, errno == ELOOP ? "it is a symbolic link" : strerror(errno));
        return -1;
    }
    struct stat st;
    // A FIFO that has a reader opens without an error even with O_NONBLOCK, so the open alone does
    // not keep it out; its mode does, here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        NUV_STR_copy(pszReason, iReasonSize, "it is not a regular file");
        close(fd);
        return -1;
    }
    if (BLOB_check_output_descriptor(fd, pszName) != 0) {
        int iCode = 0;
        const char *pszWhy = NULL;
        FAULT_ask_last_error(&iCode, &pszWhy);
        NUV_STR_copy(pszReason, iReasonSize,
                     pszWhy != NULL && pszWhy[0] != '\0' ? pszWhy : "it is one of the site's own files");
        FAULT_clear_errors();
        *piSiteFile = 1;
        close(fd);
        return -1;
    }
    /* Writes wait for the disk again, as a file opened the ordinary way does. */
    if (fcntl(fd, F_SETFL, iAppend ? O_APPEND : 0) != 0) {
        NUV_STR_copy(pszReason, iReasonSize, strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}
