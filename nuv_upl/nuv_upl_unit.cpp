/* Output follows commits.

   While the data file is read, the toolkit commits the saves of whole data lines together
   (a unit of work), not each save at once. So that the screen, the log, the repeat file, the
   CSV and DELIM copies and the new-ids log never report a line the site does not have, their
   output is held in memory and written only once the lines it belongs to are committed. After
   a kill the files and the site then agree: the lines lost are lost from both, and a rerun
   redoes exactly them.

   Each of those streams is swapped, for the read loop, for a stream of our own whose bytes
   collect in a buffer. At every line end the buffers are marked; whatever precedes the mark is
   released to the real file as soon as nothing of those lines is left uncommitted. A stream
   the program closes or reopens meanwhile is released and closed with it, and the new one is
   taken in at the next line end. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <hdk/fault.h>
#include <hdk/unit.h>

#include "nuv_data_upload.h"
#include "nuv_upl_unit.h"

namespace
{

struct held_stream {
    FILE **ppSlot = NULL; /* the program's variable for the stream */
    FILE *pReal = NULL;   /* the real stream, written at release */
    FILE *pHeld = NULL;   /* ours, in *ppSlot while held */
    std::string sPending; /* bytes written and not yet released */
    size_t iMarked = 0;   /* bytes of finished lines */
    size_t iHeldFrom = 0; /* under a hold: bytes before the lines held */
    bool bClosingOurs = false;
};

FILE **const gappSlots[] = {&stdout, &fLogFile, &fRepFile, &fCSVFile, &fDelimFile, &fNewItemIDsFile};
const int NUV_UPL_HELD_COUNT = (int)(sizeof(gappSlots) / sizeof(gappSlots[0]));

held_stream gaHeld[NUV_UPL_HELD_COUNT];
int giUnitOn = 0;
int giUnitHold = 0;

/* Why the site refused a commit, as its newest error says (a read-only file system, a full
   disk...): the code alone tells the user nothing. */
const char *commit_cause(void)
{
    int iCode = 0;
    const char *pszText = NULL;
    FAULT_ask_last_error(&iCode, &pszText);
    return pszText != NULL && *pszText != '\0' ? pszText : "no reason given";
}

void release_upto(held_stream &h, size_t iUpto)
{
    if (h.pReal == NULL || iUpto == 0) return;
    fwrite(h.sPending.data(), 1, iUpto, h.pReal);
    fflush(h.pReal);
    h.sPending.erase(0, iUpto);
    h.iMarked = h.iMarked > iUpto ? h.iMarked - iUpto : 0;
    h.iHeldFrom = h.iHeldFrom > iUpto ? h.iHeldFrom - iUpto : 0;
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
    if (!h.bClosingOurs && h.pReal != NULL) iRet = fclose(h.pReal);
    h.pReal = NULL;
    h.pHeld = NULL;
    h.iMarked = 0;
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
    cookie_io_functions_t io = {NULL, held_write, NULL, held_close};
    FILE *pHeld = fopencookie(&h, "w", io);
    if (pHeld == NULL) return; /* not held: it keeps writing straight through */
    h.pReal = pCurrent;
    h.pHeld = pHeld;
    h.sPending.clear();
    h.iMarked = 0;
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
}

void release_marked(void)
{
    for (held_stream &h : gaHeld) release_upto(h, giUnitHold && h.iHeldFrom < h.iMarked ? h.iHeldFrom : h.iMarked);
}

/* Commits what is done and hands every stream back with all it holds. */
void unit_finish(void)
{
    if (!giUnitOn) return;
    giUnitOn = 0;
    int iRc = UNIT_end();
    for (held_stream &h : gaHeld) {
        if (giUnitHold && iRc == 0 && h.pHeld != NULL) {
            /* Lines still waiting for a later one are not done: they are not reported. */
            fflush(h.pHeld);
            if (h.iHeldFrom < h.sPending.size()) h.sPending.resize(h.iHeldFrom);
        }
        if (iRc != 0 && h.pHeld != NULL) {
            /* Not committed: the lines since the last commit are not in the site, nor reported. */
            fflush(h.pHeld);
            h.sPending.resize(h.iMarked < h.sPending.size() ? h.iMarked : h.sPending.size());
            h.sPending.clear();
        }
        give_back(h);
    }
    if (iRc != 0) {
        fprintf(stdout, "\n** ERROR: The last data lines could not be committed (error %d: %s) **\n\n", iRc,
                commit_cause());
        fflush(stdout);
    }
}

} // namespace

void NUV_UPL_unit_start(void)
{
    if (giUnitOn) return;
    if (UNIT_begin() != 0) return; /* saves then commit one by one, output goes straight out */
    for (int i = 0; i < NUV_UPL_HELD_COUNT; i++) gaHeld[i].ppSlot = gappSlots[i];
    giUnitOn = 1;
    static int iExitHook = 0;
    if (!iExitHook) iExitHook = atexit(unit_finish) == 0;
    mark_line_end();
}

void NUV_UPL_unit_line_end(void)
{
    if (!giUnitOn) return;
    mark_line_end();
    int iRc = UNIT_line_end();
    if (iRc != 0) {
        /* The site refused the commit: the lines since the last one are lost, and so is
           their output. Going on would report lines the site does not have. */
        for (held_stream &h : gaHeld) h.sPending.clear(), h.iMarked = 0;
        giUnitOn = 0;
        for (held_stream &h : gaHeld) give_back(h);
        printf("\n** ERROR: Data lines could not be committed (error %d: %s) - exiting **\n\n", iRc, commit_cause());
        exit(1);
    }
    logical bPending = false;
    UNIT_ask_pending(&bPending);
    if (!bPending) release_marked();
}

void NUV_UPL_unit_commit(void)
{
    if (!giUnitOn) return;
    mark_line_end();
    if (UNIT_commit() == 0) release_marked();
}

void NUV_UPL_unit_stop(void)
{
    unit_finish();
}

void NUV_UPL_unit_hold(int iHold)
{
    if (!giUnitOn || (iHold != 0) == (giUnitHold != 0)) return;
    /* The hold begins with the current line: what the lines before it wrote is theirs. */
    if (iHold)
        for (held_stream &h : gaHeld) h.iHeldFrom = h.iMarked;
    giUnitHold = iHold != 0;
}
