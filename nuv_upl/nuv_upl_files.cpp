/*
 * nuv_upl_files.cpp
 *
 * The files of a run as another user or a second run may see them: inputs
 * are opened only when they are regular files, every file of the run is
 * claimed once so that no output can overwrite an input, another output or
 * one of the site's own files, outputs are opened without following a
 * symbolic link and the shared ones are locked against a second run, and
 * lines are read whole, whatever their length, so that no line is ever split
 * into two.
 */
#include "nuv_data_upload.h"
#include "nuv_lib_files.h"
#include "nuv_lib_strings.h"
#include "nuv_trace.h"

#include <hdk/blob.h>
#include <hdk/fault.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

/* ------------------------------------------------------------------------
 * Inputs
 * ------------------------------------------------------------------------ */
FILE *NUV_UPL_open_input_file(const char *pszName, char *pszError, size_t iErrorSize)
{
    if (pszError != NULL && iErrorSize > 0) pszError[0] = '\0';
    if (pszName == NULL || pszName[0] == '\0') {
        if (pszError != NULL) NUV_STR_copy(pszError, iErrorSize, "no file name given");
        return NULL;
    }
    /* Opened without blocking, so that a FIFO without a writer cannot hold the run up;
       only a regular file is read. */
    int fd = open(pszName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (pszError != NULL) NUV_STR_copy(pszError, iErrorSize, strerror(errno));
        return NULL;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (pszError != NULL)
            NUV_STR_copy(pszError, iErrorSize,
                         S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file");
        close(fd);
        return NULL;
    }
    int iFlags = fcntl(fd, F_GETFL);
    if (iFlags >= 0) fcntl(fd, F_SETFL, iFlags & ~O_NONBLOCK);
    FILE *f = fdopen(fd, "r");
    if (f == NULL) {
        if (pszError != NULL) NUV_STR_copy(pszError, iErrorSize, strerror(errno));
        close(fd);
    }
    return f;
}

/* ------------------------------------------------------------------------
 * Claims: every file of the run, by the path it resolves to
 * ------------------------------------------------------------------------ */
typedef struct file_claim_s {
    std::string strKey;
    std::string strName;
    std::string strWhat;
    int iOutput;
    dev_t iDev;
    ino_t iIno;
    int iExists;
} file_claim_t;

static std::vector<file_claim_t> s_vClaims;

/* The absolute path a name leads to: the file's own resolved path when it
   exists, else its folder's resolved path and its last component. */
static std::string claim_key(const char *pszName)
{
    char szResolved[PATH_MAX];
    if (realpath(pszName, szResolved) != NULL) return szResolved;
    std::string strName = pszName;
    size_t iSlash = strName.rfind('/');
    std::string strDir = iSlash == std::string::npos ? "." : (iSlash == 0 ? "/" : strName.substr(0, iSlash));
    std::string strLast = iSlash == std::string::npos ? strName : strName.substr(iSlash + 1);
    if (realpath(strDir.c_str(), szResolved) != NULL) return std::string(szResolved) + "/" + strLast;
    return strName;
}

/* The refusal of an output that is one of the site's own files, the reason on the screen. */
static void say_site_output(const char *pszName, const char *pszWhat, const char *pszWhy)
{
    NUV_STR_format(gszMsg, "\n** ERROR: The %s '%s' may not be written: %s - exiting **\n\n", pszWhat, pszName,
                   pszWhy != NULL && pszWhy[0] != '\0' ? pszWhy : "it is one of the site's own files");
    write_msg();
}

/* An output may never be one of the site's own files (its database and journals, the files of
   its volumes, its log): writing it would destroy the site. The platform decides what is the
   site's, as it does for a file to import. Returns 1, the reason on the screen, when refused. */
static int refuse_site_output(const char *pszName, const char *pszWhat)
{
    if (NUV_HDK_CALL(BLOB_check_output_file(pszName)) == 0) return 0;
    int iCode = 0;
    const char *pszWhy = NULL;
    FAULT_ask_last_error(&iCode, &pszWhy);
    say_site_output(pszName, pszWhat, pszWhy);
    FAULT_clear_errors();
    return 1;
}

int NUV_UPL_claim_file(const char *pszName, const char *pszWhat, int iOutput)
{
    if (pszName == NULL || pszName[0] == '\0') return 0;
    if (iOutput && refuse_site_output(pszName, pszWhat != NULL ? pszWhat : "file")) return 1;
    file_claim_t claim;
    claim.strKey = claim_key(pszName);
    claim.strName = pszName;
    claim.strWhat = pszWhat != NULL ? pszWhat : "file";
    claim.iOutput = iOutput;
    struct stat st;
    claim.iExists = stat(pszName, &st) == 0;
    claim.iDev = claim.iExists ? st.st_dev : 0;
    claim.iIno = claim.iExists ? st.st_ino : 0;

    for (const file_claim_t &other : s_vClaims) {
        int iSame = other.strKey == claim.strKey ||
                    (other.iExists && claim.iExists && other.iDev == claim.iDev && other.iIno == claim.iIno);
        if (!iSame) continue;
        /* One input read twice is no harm; anything written over another file is. */
        if (!other.iOutput && !claim.iOutput) continue;
        NUV_STR_format(gszMsg, "\n** ERROR: The %s '%s' is the same file as the %s '%s' - exiting **\n\n",
                       claim.strWhat.c_str(), pszName, other.strWhat.c_str(), other.strName.c_str());
        write_msg();
        return 1;
    }
    s_vClaims.push_back(claim);
    return 0;
}

void NUV_UPL_release_claims(void)
{
    s_vClaims.clear();
    s_vClaims.shrink_to_fit();
}

/* ------------------------------------------------------------------------
 * Outputs
 * ------------------------------------------------------------------------ */
FILE *NUV_UPL_open_output_file(const char *pszName, const char *pszWhat, const char *pszMode, int iLock)
{
    int iAppend = pszMode != NULL && pszMode[0] == 'a';
    /* The name was claimed and checked before; what counts is the file this open reaches. */
    int iSiteFile = 0;
    char szReason[512];
    int fd = NUV_FILE_open_output(pszName, iAppend, 0644, &iSiteFile, szReason, sizeof(szReason));
    if (fd < 0) {
        if (iSiteFile) say_site_output(pszName, pszWhat, szReason);
        NUV_TRACE("Output '%s' not opened: %s\n", pszName, szReason);
        return NULL;
    }
    if (iLock && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        NUV_STR_format(gszMsg, "\n** ERROR: The file '%s' is in use by another upload run - exiting **\n\n", pszName);
        write_msg();
        exit(1);
    }
    /* Emptied only once it is ours. */
    if (!iAppend && ftruncate(fd, 0) != 0) {
        close(fd);
        return NULL;
    }
    FILE *f = fdopen(fd, iAppend ? "a" : "w");
    if (f == NULL) {
        close(fd);
        return NULL;
    }
    setvbuf(f, NULL, _IONBF, 0);
    return f;
}

/* ------------------------------------------------------------------------
 * Whole lines
 * ------------------------------------------------------------------------ */
static char *s_pszRawLine = NULL;
static size_t s_iRawSize = 0;
static size_t s_iRawLen = 0;

int NUV_UPL_read_line(FILE *f, char *pszLine, size_t iSize)
{
    if (iSize > 0) pszLine[0] = '\0';
    ssize_t iRead = getline(&s_pszRawLine, &s_iRawSize, f);
    if (iRead < 0) {
        s_iRawLen = 0;
        return NUV_UPL_LINE_EOF;
    }
    s_iRawLen = (size_t)iRead;
    if (iSize == 0) return NUV_UPL_LINE_TOO_LONG;
    /* The limit counts the line's characters, not its end ("\n" or "\r\n"): a line of iSize - 1
       characters is read whole, without its end when the buffer has no room left for it. */
    size_t iText = s_iRawLen;
    if (iText > 0 && s_pszRawLine[iText - 1] == '\n') {
        iText--;
        if (iText > 0 && s_pszRawLine[iText - 1] == '\r') iText--;
    }
    size_t iCopy = s_iRawLen < iSize ? s_iRawLen : iText;
    if (iCopy > iSize - 1) iCopy = iSize - 1;
    memcpy(pszLine, s_pszRawLine, iCopy);
    pszLine[iCopy] = '\0';
    if (memchr(s_pszRawLine, '\0', s_iRawLen) != NULL) return NUV_UPL_LINE_NUL;
    if (iText >= iSize) return NUV_UPL_LINE_TOO_LONG;
    return NUV_UPL_LINE_OK;
}

const char *NUV_UPL_raw_line(size_t *piLen)
{
    if (piLen != NULL) *piLen = s_iRawLen;
    return s_pszRawLine != NULL ? s_pszRawLine : "";
}

void NUV_UPL_free_raw_line(void)
{
    free(s_pszRawLine);
    s_pszRawLine = NULL;
    s_iRawSize = s_iRawLen = 0;
}

const char *NUV_UPL_line_fault_text(int iRead)
{
    return iRead == NUV_UPL_LINE_NUL ? "holds a NUL byte" : "is longer than the line limit";
}

void NUV_UPL_repeat_raw_line(void)
{
    if (!giRepFile || fRepFile == NULL || giLineRepeated) return;
    size_t iLen = s_iRawLen;
    if (iLen > 0) {
        fwrite(s_pszRawLine, 1, iLen, fRepFile);
        if (s_pszRawLine[iLen - 1] != '\n') fputc('\n', fRepFile);
    }
    giRepLineCount++;
    giLineRepeated = 1;
}
