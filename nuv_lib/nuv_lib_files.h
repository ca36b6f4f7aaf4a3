/*
 * nuv_lib_files.h
 *
 * The one way the program opens a file to write: the trace file and every output of a run.
 */
#ifndef NUV_LIB_FILES_H
#define NUV_LIB_FILES_H

#include <stddef.h>
#include <sys/types.h>

/* Opens pszName for writing (created with the permissions iPerm when it is new), appending when
 * iAppend is not 0, and returns its descriptor; nothing of the file is emptied (the caller empties
 * it once it holds what it needs, a lock say). Never through a symbolic link (one planted in a
 * shared folder would lead the run into a file of its choosing), never blocking (a FIFO without a
 * reader would hold the run up), and only a regular file that is not one of the site's own, judged
 * on the file opened, not on its name: a link made after the name was checked leads nowhere. On
 * refusal -1, the reason in pszReason, and *piSiteFile 1 when the file is one of the site's. */
int NUV_FILE_open_output(const char *pszName, int iAppend, mode_t iPerm, int *piSiteFile, char *pszReason,
                         size_t iReasonSize);

#endif /* NUV_LIB_FILES_H */
