/* What a line makes, found again by its mode's own search: the judgment every create step passes
 * through once its object is made (see nuv_upl_create_check.h). */
#include <string.h>
#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_trace.h"
#include "nuv_upl_config.h"
#include "nuv_upl_create_check.h"
#include "nuv_upl_field_functions.h"

static const char *cc_key_value(const NUV_UPL_made_key_t *pk)
{
    if (pk->pszValue != NULL) return pk->pszValue;
    return pk->iKeyField > 0 && pk->iKeyField < NUV_UPL_MAX_FIELDS ? gaszFields[pk->iKeyField] : "";
}

static const char *cc_key_name(const NUV_UPL_made_key_t *pk)
{
    if (pk->iKeyField > 0 && pk->iKeyField < NUV_UPL_MAX_FIELDS) return gaszFieldNames[pk->iKeyField];
    return pk->pszKeyName != NULL ? pk->pszKeyName : "";
}

static int cc_is_key_field(int p, const NUV_UPL_made_key_t *pKeys, int iKeys)
{
    for (int k = 0; k < iKeys; k++)
        if (pKeys[k].iKeyField == p) return 1;
    return 0;
}

/* The column, not a key, whose value the made object holds in place of the key's: one writing the
 * key's property first, else any that gives that value (a rename, a name column), else one writing
 * the key's property in a text of its own (a date the object shows in its display format); 0 when
 * none. */
static int cc_contradicting_field(const char *pszHeld, const char *pszAttr, const NUV_UPL_made_key_t *pKeys, int iKeys)
{
    int iAny = 0, iWriter = 0;
    for (int p = 1; p <= giMaxFields && p < NUV_UPL_MAX_FIELDS; p++) {
        if (gaszFields[p][0] == '\0' || cc_is_key_field(p, pKeys, iKeys)) continue;
        const int iWrites = pszAttr != NULL && strcmp(gfdFieldData[p].szAttrName, pszAttr) == 0;
        if (strcmp(gaszFields[p], pszHeld) != 0) {
            if (iWrites && iWriter == 0) iWriter = p;
            continue;
        }
        if (iWrites) return p;
        if (iAny == 0) iAny = p;
    }
    return iAny != 0 ? iAny : iWriter;
}

/* What the made object holds in a key's property, as the line would write it (heap; NULL when it
 * cannot be read): its display text, a date in the input date format when one is set. */
static char *cc_held_text(tag_t tMade, const char *pszAttr)
{
    char *pszHeld = NULL;
    if (NUV_HDK_CALL(ENT_UIF_ask_value(tMade, pszAttr, &pszHeld)) != 0) FAULT_clear_errors();
    if (pszHeld == NULL || pszHeld[0] == '\0' || gpszDateInFormat == NULL || gpszDateInFormat[0] == '\0') return pszHeld;
    int iType = 0;
    char *pszType = NULL;
    int iResult = ENT_ask_value_type(tMade, pszAttr, &iType, &pszType);
    if (iResult == 0 && pszType != NULL && strcmp(pszType, "Date") == 0) {
        date_t dHeld;
        char *pszDate = NULL;
        iResult = ENT_ask_value_date(tMade, pszAttr, &dHeld);
        if (iResult == 0) iResult = CAL_date_to_string(dHeld, gpszDateInFormat, &pszDate);
        if (iResult == 0 && pszDate != NULL) {
            NUV_FREE(pszHeld);
            pszHeld = pszDate;
        }
    }
    /* only read: a failure leaves the display text */
    if (iResult != 0) FAULT_clear_errors();
    NUV_FREE(pszType);
    return pszHeld;
}

/* Whether the made object holds a key's value: the search's own matcher when the caller gives one,
 * else the held text compared with the key's. */
static int cc_key_held(tag_t tMade, const NUV_UPL_made_key_t *pk, const char *pszHeld, NUV_UPL_key_held_fn pfnHeld)
{
    const int iHeld = pfnHeld != NULL ? pfnHeld(tMade, pk, pszHeld) : -1;
    return iHeld >= 0 ? iHeld : strcmp(pszHeld, cc_key_value(pk)) == 0;
}

/* The refusal: the first key whose property the made object holds with another value, and the
 * column that gave it that value. */
static void cc_refuse(tag_t tMade, const NUV_UPL_made_key_t *pKeys, int iKeys, NUV_UPL_key_held_fn pfnHeld)
{
    /* the key the made object cannot answer (a property of another class's object, as a revision's
       beside the item's id), else the first: the error names it */
    int iUnread = -1;
    for (int k = 0; k < iKeys; k++) {
        const NUV_UPL_made_key_t *pk = &pKeys[k];
        if (pk->pszAttr == NULL) continue;
        char *pszHeld = cc_held_text(tMade, pk->pszAttr);
        if (pszHeld == NULL && iUnread < 0) iUnread = k;
        if (pszHeld == NULL || cc_key_held(tMade, pk, pszHeld, pfnHeld)) {
            NUV_FREE(pszHeld);
            continue;
        }
        const int p = cc_contradicting_field(pszHeld, pk->pszAttr, pKeys, iKeys);
        if (p > 0)
            NUV_STR_format(gszMsg,
                           "Key column '%.64s' searches '%.128s', but column '%.64s' gives what the line makes "
                           "'%.128s': its search would never find it again, nothing is made!",
                           cc_key_name(pk), cc_key_value(pk), gaszFieldNames[p], pszHeld);
        else
            NUV_STR_format(gszMsg,
                           "Key column '%.64s' searches '%.128s', but what the line makes holds '%.128s': its search "
                           "would never find it again, nothing is made!",
                           cc_key_name(pk), cc_key_value(pk), pszHeld);
        NUV_FREE(pszHeld);
        NUV_UPL_store_refusal(gszMsg);
        return;
    }
    const NUV_UPL_made_key_t *pNamed = iUnread >= 0 ? &pKeys[iUnread] : iKeys > 0 ? &pKeys[0] : NULL;
    NUV_STR_format(gszMsg,
                   "Key column '%.64s' searches '%.128s', which does not find what the line makes: its search would "
                   "never find it again, nothing is made!",
                   pNamed != NULL ? cc_key_name(pNamed) : "", pNamed != NULL ? cc_key_value(pNamed) : "");
    NUV_UPL_store_refusal(gszMsg);
}

int NUV_UPL_made_found_again_by(tag_t tMade, NUV_UPL_search_again_fn pfnSearch, void *pContext,
                                const NUV_UPL_made_key_t *pKeys, int iKeys, NUV_UPL_key_held_fn pfnHeld)
{
    NUV_TRACE_SCOPE("NUV_UPL_made_found_again");
    if (tMade == NULLTAG || giLineRefused) return 0;
    int iFound = 0;
    tag_t *ptFound = NULL;
    const int iRetcode = retcode;
    const int iSearch = pfnSearch(pContext, &iFound, &ptFound);
    retcode = iRetcode;
    int iHeld = 0;
    for (int i = 0; iSearch == 0 && i < iFound && !iHeld; i++) iHeld = ptFound[i] == tMade;
    NUV_FREE(ptFound);
    /* a search the platform failed says nothing of what the line made: the line fails with the
       platform's error, told as the search's failure, and its undo takes the object back */
    if (iSearch != 0) {
        NUV_UPL_line_refused();
        NUV_UPL_store_hdk_errors(iSearch, "Key column search failed!", __FILE__, __LINE__);
        return 1;
    }
    if (iHeld) return 0;
    cc_refuse(tMade, pKeys, iKeys, pfnHeld);
    return 1;
}

int NUV_UPL_made_found_again(tag_t tMade, NUV_UPL_search_again_fn pfnSearch, void *pContext,
                             const NUV_UPL_made_key_t *pKeys, int iKeys)
{
    return NUV_UPL_made_found_again_by(tMade, pfnSearch, pContext, pKeys, iKeys, NULL);
}

int NUV_UPL_found_one(int iResult, tag_t tFound, int *piFound, tag_t **pptFound)
{
    *piFound = 0;
    *pptFound = NULL;
    if (iResult != 0 || tFound == NULLTAG) return iResult;
    *pptFound = (tag_t *)NUV_HEAP_alloc(sizeof(tag_t));
    if (*pptFound == NULL) return -1;
    (*pptFound)[0] = tFound;
    *piFound = 1;
    return 0;
}
