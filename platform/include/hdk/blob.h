/* File objects. */
#ifndef HDK_BLOB_H
#define HDK_BLOB_H

#include <hdk/base.h>

int BLOB_import_file(const char *path, const char *stored_name, int file_type, tag_t *file, int *handle);
/* An extension of the embedded toolkit: 0 when BLOB_import_file would accept the disk file as a
 * source (a readable regular file outside the site folder), else 920014 with the reason. */
int BLOB_check_import_file(const char *path);
/* An extension of the embedded toolkit: 0 when a program may write the disk file named, else
 * 920014 with the reason: an existing file that BLOB_import_file would refuse as one of the site's
 * own (by whatever name or link), or a new one inside the site folder or a folder its links lead to
 * (a volume kept on another disk), or a journal name of its database. Works before a login, on the
 * site folder the login opens. */
int BLOB_check_output_file(const char *path);
/* An extension of the embedded toolkit: the same decision on a file the program has opened for
 * writing (path names it in the reason only): 0 when it is a regular file that is not one of the
 * site's own, else 920014. Decided on the open file, so that a name changed or linked since it was
 * checked cannot lead the program into the site. */
int BLOB_check_output_descriptor(int fd, const char *path);
int BLOB_ask_original_file_name2(tag_t file, char **name);
int BLOB_set_original_file_name2(tag_t file, const char *name);
int BLOB_ask_file_pathname2(tag_t file, int machine_type, char **path);
int BLOB_read_file_line2(tag_t file, char **line);

#endif
