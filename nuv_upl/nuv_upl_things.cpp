/*
 * nuv_upl_things.cpp
 *
 * The things that lines build, and the lines that follow a failed one of their thing (see
 * nuv_upl_things.h). The one place that decides, for every mode, which lines follow a failed line:
 * the mode gives its kinds of thing, each with its key, its lookup and its words.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <unordered_set>
#include <vector>

#include "nuv_upl_things.h"
#include "nuv_upl_fld_internal.h"
#include "nuv_upl_summary.h"
#include "nuv_register_modules.h"
#include "upload_boms.h"
#include "upload_mfg.h"

#include <hdk/fault.h>

/* The run's kinds (chosen at its first data line) and the running line's keys of them. */
static const NUV_UPL_thing_kind_t *s_pKinds = NULL;
static int s_iKinds = 0;
static int s_iKindsChosen = 0;
static NUV_UPL_thing_key_t s_aLineKeys[NUV_UPL_THING_KINDS_MAX];
static int s_iLineKeys = 0; /* the keys are the running line's */
static const NUV_UPL_thing_kind_t *s_pFollowed = NULL;

/* The things failed lines were to make and did not: their later lines follow. A key is a number
   made of the kind and its values; the set holds one for each thing, however many lines it had. */
static std::unordered_set<unsigned long long> s_setFailed;

static const char s_szHeldName[] = "FAILED THING";

static unsigned long long things_fold(unsigned long long iHash, const char *pszValue)
{
    for (const unsigned char *p = (const unsigned char *)pszValue; *p != '\0'; p++)
        iHash = (iHash ^ *p) * 1099511628211ULL;
    /* the end of each value is folded too: "AB","C" and "A","BC" are two keys */
    return (iHash ^ 0x1fU) * 1099511628211ULL;
}

void NUV_UPL_thing_key_add(NUV_UPL_thing_key_t *pKey, const char *pszValue)
{
    if (pszValue == NULL) pszValue = "";
    pKey->iHash = things_fold(pKey->iHash, pszValue);
    if (pszValue[0] != '\0') pKey->iNamed = 1;
}

void NUV_UPL_thing_key_column(NUV_UPL_thing_key_t *pKey, int iPos)
{
    NUV_UPL_thing_key_add(pKey, iPos > 0 && iPos < NUV_UPL_MAX_FIELDS ? gaszFields[iPos] : "");
}

/* The kinds of the run's mode. */
static void things_choose(void)
{
    s_iKindsChosen = 1;
    s_pKinds = NULL;
    s_iKinds = 0;
    /* the workflow mode's lines make their items as the item modes do */
    if ((gCurrentModule.create == NULL && !giBomMode) || geMode == NUV_MODE_WORKFLOW)
        s_pKinds = NUV_UPL_ITEMS_thing_kinds(&s_iKinds);
    else if (gCurrentModule.create == NULL && giBomFormat == 0)
        s_pKinds = NUV_UPL_BOMS_thing_kinds(&s_iKinds);
    else if (gCurrentModule.create == create_mfg)
        s_pKinds = NUV_UPL_MFG_thing_kinds(&s_iKinds);
    if (s_iKinds > NUV_UPL_THING_KINDS_MAX) s_iKinds = NUV_UPL_THING_KINDS_MAX;
}

void NUV_UPL_things_line_begin(void)
{
    s_iLineKeys = 0;
    s_pFollowed = NULL;
}

void NUV_UPL_things_line_read(void)
{
    if (!s_iKindsChosen) things_choose();
    s_pFollowed = NULL;
    for (int i = 0; i < s_iKinds; i++) {
        NUV_UPL_thing_key_t *pKey = &s_aLineKeys[i];
        pKey->iHash = things_fold(14695981039346656037ULL, s_pKinds[i].pszName);
        pKey->iNamed = 0;
        s_pKinds[i].pfnKey(pKey);
    }
    s_iLineKeys = 1;
}

static int things_failed(int i)
{
    return s_aLineKeys[i].iNamed && s_setFailed.count(s_aLineKeys[i].iHash) != 0;
}

int NUV_UPL_things_follow(void)
{
    if (!s_iLineKeys || s_setFailed.empty()) return 0;
    for (int i = 0; i < s_iKinds; i++) {
        if (!things_failed(i)) continue;
        /* a batch that is to end goes on through it (it does nothing): the line after it, whose mode
           decides where its group ends, ends the batch */
        const NUV_UPL_thing_kind_t *pKind = &s_pKinds[i];
        s_pFollowed = pKind;
        pKind->pfnFollows();
        /* a follower is a failed line: it goes to the repeat file and counts one failure */
        if (!giLineRepeated) NUV_UPL_store_error(pKind->pszWords);
        if (!NUV_UPL_line_failure_counted() && pKind->piFailures != NULL) (*pKind->piFailures)++;
        NUV_UPL_line_failed();
        return 1;
    }
    return 0;
}

const NUV_UPL_thing_kind_t *NUV_UPL_things_followed(void)
{
    return s_pFollowed;
}

void NUV_UPL_things_follower_row(const NUV_UPL_thing_kind_t *pKind, const char *pszName)
{
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pKind->pszRowType, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, pszName, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_STATUS, pKind->pszWords, NUV_UPL_STORE_NEW);
    NUV_UPL_store_error(pKind->pszWords);
    NUV_UPL_write_line();
}

/* The mode's own lookup of the line's thing, with nothing of it kept: no row, error or count, and
   the memories of the lines before as they were. */
static int things_stands(const NUV_UPL_thing_kind_t *pKind)
{
    std::vector<int> viCounts((size_t)NUV_UPL_summary_slots());
    NUV_UPL_summary_snapshot(viCounts.data());
    std::vector<unsigned char> vMemory(NUV_UPL_line_memory_size());
    NUV_UPL_line_memory_copy(vMemory.data());
    NUV_UPL_report_quiet(1);
    const int iStands = pKind->pfnStands();
    NUV_UPL_report_quiet(0);
    NUV_UPL_line_memory_put(vMemory.data());
    NUV_UPL_summary_undo_line(viCounts.data(), 0);
    FAULT_clear_errors();
    return iStands;
}

void NUV_UPL_things_line_undone(void)
{
    if (!s_iLineKeys) return;
    s_iLineKeys = 0;
    for (int i = 0; i < s_iKinds; i++) {
        if (!s_aLineKeys[i].iNamed || things_failed(i)) continue;
        if (!things_stands(&s_pKinds[i])) s_setFailed.insert(s_aLineKeys[i].iHash);
    }
}

void NUV_UPL_things_hand_on(void (*pfnLine)(const char *pszLine))
{
    char szLine[64 + sizeof s_szHeldName];
    for (const unsigned long long iHash : s_setFailed) {
        NUV_STR_format(szLine, sizeof szLine, "HELD %s = %016llx\n", s_szHeldName, iHash);
        pfnLine(szLine);
    }
}

int NUV_UPL_things_handed_in(const char *pszName, const char *pszValue)
{
    if (strcmp(pszName, s_szHeldName) != 0) return 0;
    /* a stop file is input: a value that is not the number a run writes is told and dropped */
    if (strlen(pszValue) != 16 || strspn(pszValue, "0123456789abcdef") != 16) {
        NUV_STR_format(gszMsg, "HELD %s value '%.100s' of the BATCH STOP file '%s' is not one this program writes: "
                       "not taken.\n",
                       s_szHeldName, pszValue, NUV_UPL_BATCH_STOP_FILE);
        write_msg();
        return 1;
    }
    s_setFailed.insert(strtoull(pszValue, NULL, 16));
    return 1;
}

void NUV_UPL_things_handed_dropped(void)
{
    s_setFailed.clear();
}

void NUV_UPL_things_reset(void)
{
    s_pKinds = NULL;
    s_iKinds = 0;
    s_iKindsChosen = 0;
    s_iLineKeys = 0;
    s_pFollowed = NULL;
    s_setFailed.clear();
}
