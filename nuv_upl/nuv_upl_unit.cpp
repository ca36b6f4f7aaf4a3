/* Output follows commits.

   While the data file is read, the toolkit commits the saves of whole data lines together
   (a unit of work), not each save at once. So that the screen, the log, the repeat file, the
   CSV and DELIM copies, the validation report and the new-ids log never report a line the site
   does not have, their output is held in memory and written only once the lines it belongs to
   are committed. After a kill the files and the site then agree: the lines lost are lost from
   both, and a rerun redoes exactly them. Only a kill in the moment between a commit and the
   writing of its output leaves the files short of that commit's lines, which a rerun finds.

   Each of those streams is swapped, for the read loop, for a stream of our own whose bytes
   collect in a buffer. At every line end the buffers are marked; whatever precedes the mark is
   released to the real file as soon as nothing of those lines is left uncommitted. A stream
   the program closes or reopens meanwhile is released and closed with it, and the new one is
   taken in at the next line end.

   Lines that belong together (the children of one BOM parent, the lines of one folder, of one
   workflow process, of one item, of one form that fill its table, of one manufacturing process
   whose structure is built) form a group: begun before its first line writes, so that the lines
   before it may be committed then. No commit falls inside it, and a run that ends before the group
   is complete rolls back the lines since the last commit with their output, as a kill would. A
   killed run, or one that ends on a full disk, loses whole groups only, and a rerun of the file
   makes them whole. A group is held in the open write transaction however many lines it has:
   SQLite spills its pages to the write-ahead log beyond its cache, so what grows in memory is the
   group's held output (a few hundred bytes a line) only.

   When the site refuses a commit or the end of a group, or cannot take back a step, the run gives
   up the lines since the last commit: they are rolled back (so that no end of the unit commits
   them after all), their output is dropped, and their text, kept from each line's start until its
   output is released, goes to the repeat file. A run that ends inside a group for another reason
   gives its lines up the same way.

   The other way round, a line must not be committed when its output cannot be written (a full
   disk): before every commit the disk room for the marked bytes is reserved in each file. When
   that fails, the lines since the last commit are rolled back with their output and the run
   ends. Every write, flush and close of an output file is checked; the first failure ends the
   run with the file's name and the system's reason on the screen. */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <hdk/fault.h>
#include <hdk/unit.h>

#include "nuv_data_upload.h"
#include "nuv_lib_strings.h"
#include "nuv_upl_unit.h"

namespace
{

struct held_stream {
    FILE **ppSlot = NULL;         /* the program's variable for the stream */
    const char *pszName = NULL;   /* the file's name for messages; none for the screen */
    FILE *pReal = NULL;           /* the real stream, written at release */
    FILE *pHeld = NULL;           /* ours, in *ppSlot while held */
    std::string sPending;         /* bytes written and not yet released */
    size_t iMarked = 0;           /* bytes of finished lines */
    size_t iHeldFrom = 0;         /* under a hold: bytes before the lines held */
    size_t iReserved = 0;         /* disk room taken for the first pending bytes */
    size_t iReleased = 0;         /* bytes released since the stream was taken in */
    bool bNoReserve = false;      /* the file cannot reserve room (not a plain file, or its disk) */
    bool bClosingOurs = false;
};

/* The screen is held with the files, but a screen that cannot be written ends nothing. It comes
   last: a screen that takes no more (a pipe nobody reads, a paused terminal) stops the run after
   the files have the lines committed, not between the commit and them, where a kill would leave
   the site a commit ahead of the log for as long as the screen waits. */
struct slot_t {
    FILE **ppSlot;
    const char *pszName;
};
const slot_t gaSlots[] = {{&fLogFile, gszLogFile},
                          {&fRepFile, gszRepFile},
                          {&fCSVFile, gszCSVFile},
                          {&fDelimFile, gszDelimFile},
                          {&fNewItemIDsFile, gszNewItemIDsFile},
                          {&fValidationFile, gszValidationFile},
                          {&stdout, NULL}};
const int NUV_UPL_HELD_COUNT = (int)(sizeof(gaSlots) / sizeof(gaSlots[0]));
static_assert(NUV_UPL_HELD_COUNT == NUV_UPL_HELD_STREAMS, "a held stream without its place in NUV_UPL_out_pos_t");

held_stream gaHeld[NUV_UPL_HELD_COUNT];

/* The data lines not yet reported, as the repeat file takes them, marked and released with the
   streams: when the run gives up the lines since the last commit, these are the lines it lost. */
struct line_book {
    std::string sLines;
    size_t iMarked = 0;
    size_t iHeldFrom = 0;
};
line_book gBook;
int giUnitOn = 0;
int giUnitHold = 0;
int giGroupOn = 0;
int giFailing = 0; /* a failed write is ending the run: what is released meanwhile is not checked */
int giInExit = 0;  /* the hook on the way out runs: the end may not call exit() again */

/* Why the site refused a commit, as its newest error says (a read-only file system, a full
   disk...): the code alone tells the user nothing. */
const char *commit_cause(void)
{
    int iCode = 0;
    const char *pszText = NULL;
    FAULT_ask_last_error(&iCode, &pszText);
    return pszText != NULL && *pszText != '\0' ? pszText : "no reason given";
}

void give_back(held_stream &h);

const char *reason_text(int iErrno)
{
    return iErrno != 0 ? strerror(iErrno) : "write error";
}

/* A write that could not be done. The lines whose output is not written yet are not kept: what
   they saved is rolled back and their held output dropped (their disk room given back), so that
   the site and the files agree and a rerun redoes them. */
[[noreturn]] void output_failed(const char *pszName, int iErrno)
{
    char szReason[256];
    snprintf(szReason, sizeof(szReason), "%s", reason_text(iErrno));
    giFailing = 1;
    if (giUnitOn) {
        giUnitOn = 0;
        logical bPending = false;
        UNIT_ask_pending(&bPending);
        if (bPending) UNIT_rollback();
        for (held_stream &h : gaHeld) {
            if (h.pReal != NULL && h.iReserved > 0) {
                struct stat st;
                int fd = fileno(h.pReal);
                if (fstat(fd, &st) == 0)
                    fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, st.st_size, (off_t)h.iReserved);
            }
            if (h.pHeld == NULL) continue;
            fflush(h.pHeld);
            h.sPending.clear();
            h.iMarked = h.iReserved = 0;
            give_back(h);
        }
    }
    printf("\n** ERROR: Could not write to file '%s' (%s) - exiting **\n\n", pszName != NULL ? pszName : "",
           szReason);
    fflush(stdout);
    if (giInExit) _exit(1);
    exit(1);
}

/* The first iUpto bytes go to the real file; a file that does not take them ends the run. */
void release_upto(held_stream &h, size_t iUpto)
{
    if (h.pReal == NULL || iUpto == 0) return;
    errno = 0;
    size_t iDone = fwrite(h.sPending.data(), 1, iUpto, h.pReal);
    int iFlushed = fflush(h.pReal);
    if ((iDone != iUpto || iFlushed != 0 || ferror(h.pReal)) && h.pszName != NULL && !giFailing) {
        int iErrno = errno;
        h.sPending.clear();
        h.iMarked = h.iReserved = 0;
        output_failed(h.pszName, iErrno);
    }
    h.sPending.erase(0, iUpto);
    h.iReleased += iUpto;
    h.iMarked = h.iMarked > iUpto ? h.iMarked - iUpto : 0;
    h.iHeldFrom = h.iHeldFrom > iUpto ? h.iHeldFrom - iUpto : 0;
    h.iReserved = h.iReserved > iUpto ? h.iReserved - iUpto : 0;
}

/* Takes the disk room for the marked bytes before their lines are committed, so that writing
   them after the commit cannot run out of space. 0 or the system's error. */
int reserve_marked(held_stream &h)
{
    if (h.pReal == NULL || h.pszName == NULL || h.bNoReserve || h.iMarked <= h.iReserved) return 0;
    int fd = fileno(h.pReal);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        h.bNoReserve = true;
        return 0;
    }
    /* The real stream is flushed after every release, so the file ends where the next bytes go. */
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, st.st_size, (off_t)h.iMarked) != 0) {
        if (errno == EOPNOTSUPP || errno == ENOSYS) {
            h.bNoReserve = true; /* then only the checked writes after the commit are left */
            return 0;
        }
        return errno;
    }
    h.iReserved = h.iMarked;
    return 0;
}

void reserve_all(void)
{
    for (held_stream &h : gaHeld) {
        if (int iErrno = reserve_marked(h)) output_failed(h.pszName, iErrno);
    }
}

ssize_t held_write(void *pCookie, const char *pBuf, size_t iSize)
{
    static_cast<held_stream *>(pCookie)->sPending.append(pBuf, iSize);
    return (ssize_t)iSize;
}

/* The program closed the stream (to reopen it, or at its end): what it holds goes out with it. */
int held_close(void *pCookie)
{
    held_stream &h = *static_cast<held_stream *>(pCookie);
    release_upto(h, h.sPending.size());
    int iRet = 0;
    if (!h.bClosingOurs && h.pReal != NULL) {
        errno = 0;
        iRet = fclose(h.pReal);
        h.pReal = NULL;
        if (iRet != 0 && h.pszName != NULL && !giFailing) output_failed(h.pszName, errno);
    }
    h.pReal = NULL;
    h.pHeld = NULL;
    h.iMarked = h.iReserved = 0;
    return iRet;
}

void take_in(held_stream &h)
{
    FILE *pCurrent = *h.ppSlot;
    if (pCurrent == NULL || pCurrent == h.pHeld) return;
    if (h.pHeld != NULL) {
        /* Another stream was put in the slot without closing ours: let ours go first. */
        h.bClosingOurs = true;
        fclose(h.pHeld);
        h.bClosingOurs = false;
    }
    /* What was written straight out before must have reached the file. */
    if (h.pszName != NULL) NUV_UPL_check_output(pCurrent, h.pszName);
    cookie_io_functions_t io = {NULL, held_write, NULL, held_close};
    FILE *pHeld = fopencookie(&h, "w", io);
    if (pHeld == NULL) return; /* not held: it keeps writing straight through */
    h.pReal = pCurrent;
    h.pHeld = pHeld;
    h.iReleased = 0;
    h.sPending.clear();
    h.iMarked = h.iReserved = 0;
    h.bNoReserve = false;
    *h.ppSlot = pHeld;
}

void give_back(held_stream &h)
{
    if (h.pHeld == NULL) return;
    fflush(h.pHeld);
    FILE *pReal = h.pReal;
    if (*h.ppSlot == h.pHeld) *h.ppSlot = pReal;
    h.bClosingOurs = true;
    fclose(h.pHeld); /* releases the rest */
    h.bClosingOurs = false;
}

void mark_line_end(void)
{
    for (held_stream &h : gaHeld) {
        take_in(h);
        if (h.pHeld == NULL) continue;
        fflush(h.pHeld);
        h.iMarked = h.sPending.size();
    }
    gBook.iMarked = gBook.sLines.size();
}

void release_marked(void)
{
    for (held_stream &h : gaHeld) release_upto(h, giUnitHold && h.iHeldFrom < h.iMarked ? h.iHeldFrom : h.iMarked);
    const size_t iDone = giUnitHold && gBook.iHeldFrom < gBook.iMarked ? gBook.iHeldFrom : gBook.iMarked;
    gBook.sLines.erase(0, iDone);
    gBook.iMarked -= iDone;
    gBook.iHeldFrom = gBook.iHeldFrom > iDone ? gBook.iHeldFrom - iDone : 0;
}

/* The files written straight out: the report file always, the others while not held. A failed
   write leaves its error mark on the stream. */
void check_unheld(void)
{
    if (fReportFile != NULL && ferror(fReportFile)) NUV_UPL_check_output(fReportFile, gszReportFile);
    for (const slot_t &s : gaSlots) {
        FILE *f = *s.ppSlot;
        if (s.pszName != NULL && f != NULL && ferror(f)) NUV_UPL_check_output(f, s.pszName);
    }
}

/* The lines given up go to the repeat file, in the data file's order, the failed ones among them
   too (their rows went with the rest of the output held): none of them is in the site, and a run
   of the repeat file makes them. Returns how many. */
int repeat_lost_lines(void)
{
    int iLines = 0;
    for (char c : gBook.sLines) iLines += c == '\n';
    if (iLines > 0 && giRepFile && fRepFile != NULL) {
        if (fwrite(gBook.sLines.data(), 1, gBook.sLines.size(), fRepFile) != gBook.sLines.size() && !giFailing)
            output_failed(gszRepFile, errno);
        NUV_UPL_check_output(fRepFile, gszRepFile);
        giRepLineCount += iLines;
    }
    gBook = line_book();
    return iLines;
}

/* The run gives up the lines since the last commit: the site could not commit them (or end their
   group), or cannot take back a step of one of them. Every way out does the same with them: they
   are rolled back (no end of the unit commits them after all), their output held is dropped, they
   go to the repeat file, and the screen and the log say why and how many. Going on would report
   lines the site does not have. pszWhy NULL is an end already under way inside a group (a fatal
   error, whose message the line in progress wrote and which stays): the run is left to end. */
void give_up_lines(int iRc, const char *pszWhy)
{
    char szCause[256];
    NUV_STR_copy(szCause, sizeof(szCause), commit_cause());
    UNIT_rollback();
    for (held_stream &h : gaHeld) {
        if (h.pHeld == NULL) continue;
        fflush(h.pHeld);
        /* the line in progress is given up with the rest: its row in the repeat file is the one below */
        if (pszWhy == NULL && h.ppSlot != &fRepFile)
            h.sPending.erase(0, h.iMarked);
        else
            h.sPending.clear();
        h.iMarked = h.iHeldFrom = 0;
    }
    giUnitOn = giGroupOn = giUnitHold = 0;
    for (held_stream &h : gaHeld) give_back(h);
    const int iLost = repeat_lost_lines();

    char szMsg[1024] = "";
    if (pszWhy != NULL)
        NUV_STR_format(szMsg, sizeof(szMsg), "\n** ERROR: %s (error %d: %s) - exiting **\n", pszWhy, iRc, szCause);
    if (iLost > 0 && giRepFile && fRepFile != NULL)
        NUV_STR_format(szMsg + strlen(szMsg), sizeof(szMsg) - strlen(szMsg),
                       "\n[%d] data lines since the last commit were rolled back and written to repeat file [%s]\n",
                       iLost, gszRepFile);
    else if (iLost > 0)
        NUV_STR_format(szMsg + strlen(szMsg), sizeof(szMsg) - strlen(szMsg),
                       "\n[%d] data lines since the last commit were rolled back\n", iLost);
    if (szMsg[0] != '\0') {
        NUV_STR_append(szMsg, sizeof(szMsg), "\n");
        printf("%s", szMsg);
        fflush(stdout);
        /* the log, which stops at the last line kept, says why */
        if (fLogFile != NULL) NUV_UPL_put_output(fLogFile, gszLogFile, szMsg);
        NUV_UPL_check_output(fLogFile, gszLogFile);
    }
    if (pszWhy == NULL) return;
    if (giInExit) _exit(1);
    exit(1);
}

/* Commits what is done and hands every stream back with all it holds. */
void unit_finish(void)
{
    if (!giUnitOn) return;
    mark_line_end();
    reserve_all();
    if (int iRc = UNIT_end()) give_up_lines(iRc, "The last data lines could not be committed");
    giUnitOn = 0;
    for (held_stream &h : gaHeld) {
        if (giUnitHold && h.pHeld != NULL) {
            /* Lines still waiting for a later one are not done: they are not reported. */
            fflush(h.pHeld);
            if (h.iHeldFrom < h.sPending.size()) h.sPending.resize(h.iHeldFrom);
        }
        give_back(h);
    }
}

/* A way out inside a group: the group is not complete. The lines since the last commit are given
   up with it, as a kill would lose them; what the line in progress wrote (why the run ends) is
   still reported. */
void unit_finish_at_exit(void)
{
    giInExit = 1;
    if (giUnitOn && giGroupOn) give_up_lines(0, NULL);
    unit_finish();
}

[[noreturn]] void commit_refused(int iRc)
{
    give_up_lines(iRc, "Data lines could not be committed");
    exit(1); /* not reached */
}

/* Releases the output of the lines done when none of them is left uncommitted: after a commit,
   and after lines that changed nothing, which start no commit of their own. Held until some later
   line commits, their output (megabytes in a rerun of lines that exist) would come out after
   that commit, and a kill while it is written would hide the lines that commit made. */
void release_if_committed(void)
{
    logical bPending = false;
    UNIT_ask_pending(&bPending);
    if (!bPending) release_marked();
}

/* Commits the lines done, their output's disk room taken first, and releases their output. */
void commit_done(void)
{
    reserve_all();
    if (int iRc = UNIT_commit()) commit_refused(iRc);
    release_if_committed();
}

/* Commits when the window since the first uncommitted save has passed. */
void commit_if_due(void)
{
    logical bDue = false;
    UNIT_ask_commit_due(&bDue);
    if (bDue) commit_done();
}

} // namespace

void NUV_UPL_check_output(FILE *f, const char *pszFile)
{
    if (f == NULL) return;
    errno = 0;
    if (fflush(f) != 0 || ferror(f)) output_failed(pszFile, errno);
}

void NUV_UPL_put_output(FILE *f, const char *pszFile, const char *pszText)
{
    errno = 0;
    if (fputs(pszText, f) == EOF) output_failed(pszFile, errno);
}

void NUV_UPL_close_output(FILE **ppFile, const char *pszFile)
{
    FILE *f = *ppFile;
    if (f == NULL) return;
    *ppFile = NULL;
    errno = 0;
    int iFailed = fflush(f) != 0 || ferror(f);
    int iErrno = errno;
    errno = 0;
    if (fclose(f) != 0 && !iFailed) {
        iFailed = 1;
        iErrno = errno;
    }
    if (iFailed) output_failed(pszFile, iErrno);
}

void NUV_UPL_unit_abandon(int iRc, const char *pszWhy)
{
    give_up_lines(iRc, pszWhy);
    exit(1); /* not reached */
}

void NUV_UPL_unit_note_line(const char *pszLine, size_t iLen)
{
    if (!giUnitOn || iLen == 0) return;
    gBook.sLines.append(pszLine, iLen);
    if (pszLine[iLen - 1] != '\n') gBook.sLines += '\n';
}

void NUV_UPL_unit_start(void)
{
    if (giUnitOn) return;
    if (UNIT_begin() != 0) return; /* saves then commit one by one, output goes straight out */
    for (int i = 0; i < NUV_UPL_HELD_COUNT; i++) {
        gaHeld[i].ppSlot = gaSlots[i].ppSlot;
        gaHeld[i].pszName = gaSlots[i].pszName;
    }
    giUnitOn = 1;
    static int iExitHook = 0;
    if (!iExitHook) iExitHook = atexit(unit_finish_at_exit) == 0;
    mark_line_end();
}

void NUV_UPL_unit_line_end(void)
{
    check_unheld();
    if (!giUnitOn) return;
    mark_line_end();
    if (int iRc = UNIT_line_end()) commit_refused(iRc);
    commit_if_due();
    /* Inside a group the lines wait for its end: a group is reported whole or not at all. */
    if (!giGroupOn) release_if_committed();
}

/* Another run could make the object a line looks up between the lookup and the line's create of it:
   the line holds the site's write lock from its start. When it cannot be had (a read-only site, a
   run that held it too long), the line goes on as before: its first write meets the same cause. */
void NUV_UPL_unit_line_begin(void)
{
    if (!giUnitOn) return;
    if (UNIT_line_begin() != 0) FAULT_clear_errors();
}

void NUV_UPL_unit_commit(void)
{
    if (!giUnitOn) return;
    mark_line_end();
    commit_done();
}

void NUV_UPL_unit_group(int iContinues)
{
    if (!giUnitOn || (iContinues && giGroupOn)) return;
    if (UNIT_group_begin() != 0) return; /* the lines go on in the group before */
    giGroupOn = 1;
    /* The group before is complete: its lines may be committed, and their output goes out before
       the new group writes, however little of it was saved. */
    commit_if_due();
    release_if_committed();
    /* a commit ended the line's hold on the site: it is taken again before the line looks up */
    NUV_UPL_unit_line_begin();
}

void NUV_UPL_unit_stop(void)
{
    if (giUnitOn && giGroupOn) {
        /* The read loop is done: the last group is complete. */
        giGroupOn = 0;
        if (int iRc = UNIT_group_end()) give_up_lines(iRc, "The last group of data lines could not be completed");
    }
    unit_finish();
}

void NUV_UPL_unit_output_pos(NUV_UPL_out_pos_t *pPos)
{
    for (int i = 0; i < NUV_UPL_HELD_COUNT; i++) {
        held_stream &h = gaHeld[i];
        if (giUnitOn && h.pHeld != NULL && *h.ppSlot == h.pHeld) fflush(h.pHeld);
        pPos->apHeld[i] = giUnitOn ? h.pHeld : NULL;
        pPos->aiAt[i] = pPos->apHeld[i] != NULL ? h.iReleased + h.sPending.size() : 0;
    }
}

void NUV_UPL_unit_drop_output(const NUV_UPL_out_pos_t *pPos)
{
    if (!giUnitOn) return; /* written straight out: nothing can be taken back */
    for (int i = 0; i < NUV_UPL_HELD_COUNT; i++) {
        held_stream &h = gaHeld[i];
        if (gaSlots[i].ppSlot == &fRepFile) continue;
        /* a stream reopened meanwhile, or released past the mark, holds none of the line's bytes */
        if (h.pHeld == NULL || h.pHeld != pPos->apHeld[i] || *h.ppSlot != h.pHeld) continue;
        fflush(h.pHeld);
        if (pPos->aiAt[i] < h.iReleased) continue;
        const size_t iAt = pPos->aiAt[i] - h.iReleased;
        if (iAt < h.iMarked || iAt > h.sPending.size()) continue;
        h.sPending.resize(iAt);
    }
}

void NUV_UPL_unit_rewrite_held(const char *pszAnchor, const char *pszOld, const char *pszNew)
{
    if (!giUnitOn) return;
    const size_t iOld = strlen(pszOld);
    const size_t iNew = strlen(pszNew);
    for (int i = 0; i < NUV_UPL_HELD_COUNT; i++) {
        held_stream &h = gaHeld[i];
        if (gaSlots[i].ppSlot == &fRepFile || h.pHeld == NULL || *h.ppSlot != h.pHeld) continue;
        fflush(h.pHeld);
        const size_t iAnchor = h.sPending.find(pszAnchor);
        if (iAnchor == std::string::npos) continue;
        const size_t iAt = h.sPending.find(pszOld, iAnchor);
        const size_t iLineEnd = h.sPending.find('\n', iAnchor);
        if (iAt == std::string::npos || (iLineEnd != std::string::npos && iAt + iOld > iLineEnd)) continue;
        h.sPending.replace(iAt, iOld, pszNew);
        /* the bytes after it moved: the marks move with them, and room taken for bytes that grew
           is taken again before the next commit */
        if (iAt < h.iMarked) h.iMarked = h.iMarked + iNew - iOld;
        if (iAt < h.iHeldFrom) h.iHeldFrom = h.iHeldFrom + iNew - iOld;
        if (iAt < h.iReserved) h.iReserved = iNew > iOld ? iAt : h.iReserved - (iOld - iNew);
    }
}

int NUV_UPL_unit_line_rollback(void)
{
    /* outside a unit every save was committed at once: nothing can be taken back */
    if (!giUnitOn) return -1;
    return UNIT_line_rollback();
}

void NUV_UPL_unit_hold(int iHold)
{
    if (!giUnitOn || (iHold != 0) == (giUnitHold != 0)) return;
    /* The hold begins with the current line: what the lines before it wrote is theirs. */
    if (iHold) {
        for (held_stream &h : gaHeld) h.iHeldFrom = h.iMarked;
        gBook.iHeldFrom = gBook.iMarked;
    }
    giUnitHold = iHold != 0;
}
