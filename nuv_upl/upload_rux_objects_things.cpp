// The things of a RUX-object line: the object of the line's main class, and the nested objects its
// .CLASS columns name. Each is the object of a class that a line finds by its key columns and makes
// when they find none, so that the next lines with the same keys find and update it: one object
// built over lines. A line whose object was not made (its line failed) is followed by the later
// lines of that object into the repeat file (nuv_upl_things.h).
#include <string.h>

#include <hdk/lnk.h>
#include <hdk/rux.h>

#include "nuv_data_upload.h"
#include "nuv_lib.h"
#include "nuv_upl_property_values.h"
#include "nuv_upl_summary.h"
#include "nuv_upl_things.h"
#include "upload_rux_objects_internal.h"

/* The nested objects followed: those of the first .CLASS columns of the header. */
#define RUX_THING_NESTED 4

static const char *rux_thing_value(int iFieldNo)
{
    return iFieldNo > 0 && iFieldNo < NUV_UPL_MAX_FIELDS ? gaszFields[iFieldNo] : "";
}

/* The class of the line's main object, as the first line chooses it. */
static const char *rux_thing_main_class(void)
{
    if (gpszRuxPrimaryClass != NULL && gpszRuxPrimaryClass[0] != '\0') return gpszRuxPrimaryClass;
    return gplColonFieldsList.count > 0 ? rux_field_at(&gplColonFieldsList, 0)->obj_type_code : "";
}

/* The key columns of a class, in the header's order: the i-th one (NULL past the last). */
static const NUV_UPL_colon_field_t *rux_thing_key_column(const char *pszClass, int i)
{
    for (int c = 0; c < gplColonFieldsList.count; c++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(&gplColonFieldsList, c);
        const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
        if (strcmp(pcf->obj_type_code, pszClass) != 0 || pfp == NULL || !pfp->iKeyField) continue;
        if (i-- == 0) return pcf;
    }
    return NULL;
}

/* The object of a class by its key values as the write reads them (the key search reads them so).
 * A line names one only when its keys find it and it makes it when they find none: not an object
 * named by its uid, nor one of a class created on every line or never. */
static void rux_thing_class_key(NUV_UPL_thing_key_t *pKey, const char *pszClass)
{
    if (pszClass[0] == '\0' || strcmp(pszClass, "*") == 0 || !rux_class_made_by_keys(pszClass)) return;
    NUV_UPL_thing_key_add(pKey, pszClass);
    const NUV_UPL_colon_field_t *pcf = NULL;
    int iKeys = 0;
    for (; (pcf = rux_thing_key_column(pszClass, iKeys)) != NULL; iKeys++) {
        if (strcmp(pcf->name, "pid") == 0 && rux_thing_value(pcf->iFieldNo)[0] != '\0') return;
        char *pszRead = NUV_UPL_field_text_as_read(pcf->iFieldNo);
        NUV_UPL_thing_key_add(pKey, pszRead);
        NUV_FREE(pszRead);
    }
    pKey->iNamed = iKeys > 0;
}

/* The line's label of an object of a class: up to three key values joined by "/", as its row. */
static void rux_thing_label(const char *pszClass, char *pszLabel, size_t iSize)
{
    pszLabel[0] = '\0';
    const NUV_UPL_colon_field_t *pcf = NULL;
    for (int i = 0; i < 3 && (pcf = rux_thing_key_column(pszClass, i)) != NULL; i++) {
        if (i > 0) NUV_STR_append(pszLabel, iSize, "/");
        char *pszRead = NUV_UPL_field_text_as_read(pcf->iFieldNo);
        NUV_STR_append(pszLabel, iSize, pszRead);
        NUV_FREE(pszRead);
    }
}

/* The class search of the line's keys, among the children given (none: over the whole class). */
static int rux_thing_found(NUV_UPL_RUX_class_data_t *p, int iChildCount, tag_t *ptChildren)
{
    p->iChildCount = iChildCount;
    p->ptChildren = ptChildren;
    const int iFound = NUV_UPL_RUX_find_object(p) == 0 && p->edEnqData.iObjectCount > 0;
    NUV_FREE(p->edEnqData.ptObjects);
    p->edEnqData.ptObjects = NULL;
    p->edEnqData.iObjectCount = 0;
    NUV_RSRCH_enq_free(&p->edEnqData);
    p->iChildCount = 0;
    p->ptChildren = NULL;
    return iFound;
}

/* The object under each parent the line processes: among the parent's children, then over the class
 * when FIND RUX OBJECTS IF NOT IN PARENT allows. */
static int rux_thing_under_parents(NUV_UPL_RUX_class_data_t *p, const NUV_UPL_OBJ_gen_obj_data_t *pgen)
{
    if (pgen->iObjectCount <= 0 || (pgen->iObjectCount > 1 && giRelMultiParentOption == 0)) return 0;
    char szRelName[NUV_UPL_REL_NAME_SIZE] = "";
    tag_t tRelType = NULLTAG;
    if (NUV_UPL_REL_get_field_relation(0, gpszRelName, gtRelType, szRelName, &tRelType) != 0) return 0;
    const int n = giRelMultiParentOption == 1 ? 1 : pgen->iObjectCount;
    int iStands = 1;
    for (int i = 0; i < n && iStands; i++) {
        int iChildren = 0;
        tag_t *ptChildren = NULL;
        if (NUV_HDK_CALL(LNK_list_secondary_objects_only(pgen->ptObjects[i], tRelType, &iChildren, &ptChildren)) != 0)
            iChildren = 0;
        iStands = iChildren > 0 && rux_thing_found(p, iChildren, ptChildren);
        NUV_FREE(ptChildren);
        if (!iStands && giFindRuxObjsIfNotInParent) iStands = rux_thing_found(p, 0, NULL);
    }
    return iStands;
}

/* The main object by the line's own search: under the parents its parent columns find (the parent
 * record searched as the line searched it, and put back as it was), else over the class. */
static int rux_thing_main_found(NUV_UPL_RUX_class_data_t *p)
{
    NUV_UPL_OBJ_gen_obj_data_t *pgen = rux_line_parents();
    if (pgen == NULL) return rux_thing_found(p, 0, NULL);
    const NUV_UPL_OBJ_gen_obj_data_t genKept = *pgen;
    pgen->iBuildLine = 0; /* no row of its own */
    const int iFound = NUV_UPL_OBJ_find_primary_objects(pgen);
    int iStands = 0;
    if (iFound == -2)
        iStands = rux_thing_found(p, 0, NULL);
    else if (iFound == 0)
        iStands = rux_thing_under_parents(p, pgen);
    if (pgen->iObjectCount > 0 && pgen->ptObjects != NULL) NUV_UPL_unload_objects(pgen->iObjectCount, pgen->ptObjects);
    NUV_FREE(pgen->ptObjects);
    /* the texts as the lines before left them, the contents the search holds now */
    const NUV_UPL_OBJ_gen_obj_data_t genNow = *pgen;
    *pgen = genKept;
    pgen->iObjectCount = 0;
    pgen->ptObjects = NULL;
    pgen->iCurrentIndex = genNow.iCurrentIndex;
    pgen->ccData.iContentsCount = genNow.ccData.iContentsCount;
    pgen->ccData.ptContents = genNow.ccData.ptContents;
    return iStands;
}

/* Whether the line's object of a class is in the site, on a record of the class's own lists. A class
 * the site does not know (a .CLASS value naming none) has no object, and no lists to build. */
static int rux_thing_stands(const char *pszClass, int iMain)
{
    logical lExists = false;
    if (NUV_HDK_CALL(RUX_does_class_exist(pszClass, &lExists)) != 0 || !lExists) return 0;
    NUV_UPL_RUX_class_data_t rcd;
    memset(&rcd, 0, sizeof(rcd));
    NUV_UPL_RUX_init_rux_class_data(&rcd);
    rux_set_up_class(&rcd, (char *)pszClass);
    NUV_UPL_RUX_get_class_field_lists(&rcd);
    const int iStands = iMain ? rux_thing_main_found(&rcd) : rux_thing_found(&rcd, 0, NULL);
    NUV_UPL_RUX_free_rux_class_data(&rcd);
    return iStands;
}

/* The row of a line of an object that a failed line was to make: the object as the line names it,
 * its create failed, and why. */
static void rux_thing_follows(const char *pszClass)
{
    char szLabel[NUV_UPL_COL_SIZE];
    char szMsg[NUV_UPL_COL_SIZE];
    rux_thing_label(pszClass, szLabel, sizeof szLabel);
    NUV_UPL_new_output_line();
    NUV_UPL_clear_line();
    *gpiOutputIndent = 0;
    NUV_UPL_store_column_value(NUV_UPL_COL_TYPE, pszClass, NUV_UPL_STORE_NEW);
    NUV_UPL_store_column_value(NUV_UPL_COL_NAME, szLabel, NUV_UPL_STORE_NEW);
    NUV_STR_format(szMsg, "Failed to create '%s' object '%s': an earlier line of it failed!", pszClass, szLabel);
    rux_row_error("CREATE FAILED", szMsg);
    NUV_UPL_write_stored_lines();
}

/* A line whose general object columns find objects works on those instead; which ones it finds is
 * known only by the search, so such a line still names its main object by its keys: should it fail,
 * the later lines of those keys follow it, which is what they would do had it been to make it. */
static void rux_thing_main_key(NUV_UPL_thing_key_t *pKey)
{
    rux_thing_class_key(pKey, rux_thing_main_class());
}

static int rux_thing_main_stands(void)
{
    return rux_thing_stands(rux_thing_main_class(), 1);
}

static void rux_thing_main_follows(void)
{
    rux_thing_follows(rux_thing_main_class());
}

/* The i-th .CLASS column of the header, 0 past the last. */
static int rux_thing_nested_column(int i)
{
    for (int c = 0; c < gplColonFieldsList.count; c++) {
        const NUV_UPL_colon_field_t *pcf = rux_field_at(&gplColonFieldsList, c);
        const NUV_UPL_field_props_t *pfp = rux_props_of(pcf);
        if (pfp != NULL && pfp->iClassField && i-- == 0) return pcf->iFieldNo;
    }
    return 0;
}

/* A nested object's class is the value of its .CLASS column. */
static const char *rux_thing_nested_class(int i)
{
    return rux_thing_value(rux_thing_nested_column(i));
}

static void rux_thing_nested_key(int i, NUV_UPL_thing_key_t *pKey)
{
    rux_thing_class_key(pKey, rux_thing_nested_class(i));
}

static int rux_thing_nested_stands(int i)
{
    return rux_thing_stands(rux_thing_nested_class(i), 0);
}

#define RUX_THING_NESTED_FUNCTIONS(i)                                                                                  \
    static void rux_thing_nested_key_##i(NUV_UPL_thing_key_t *pKey)                                                    \
    {                                                                                                                  \
        rux_thing_nested_key(i, pKey);                                                                                 \
    }                                                                                                                  \
    static int rux_thing_nested_stands_##i(void)                                                                       \
    {                                                                                                                  \
        return rux_thing_nested_stands(i);                                                                             \
    }                                                                                                                  \
    static void rux_thing_nested_follows_##i(void)                                                                     \
    {                                                                                                                  \
        rux_thing_follows(rux_thing_nested_class(i));                                                                  \
    }
RUX_THING_NESTED_FUNCTIONS(0)
RUX_THING_NESTED_FUNCTIONS(1)
RUX_THING_NESTED_FUNCTIONS(2)
RUX_THING_NESTED_FUNCTIONS(3)

#define RUX_THING_NESTED_KIND(i)                                                                                       \
    {                                                                                                                  \
        "RUX NESTED " #i, rux_thing_nested_key_##i, rux_thing_nested_stands_##i, rux_thing_nested_follows_##i,         \
            &giRuxObjsCreateFailed, "", "CREATE FAILED"                                                                \
    }

static const NUV_UPL_thing_kind_t s_aRuxKinds[1 + RUX_THING_NESTED] = {
    {"RUX OBJECT", rux_thing_main_key, rux_thing_main_stands, rux_thing_main_follows, &giRuxObjsCreateFailed, "",
     "CREATE FAILED"},
    RUX_THING_NESTED_KIND(0),
    RUX_THING_NESTED_KIND(1),
    RUX_THING_NESTED_KIND(2),
    RUX_THING_NESTED_KIND(3),
};

const NUV_UPL_thing_kind_t *NUV_UPL_RUX_thing_kinds(int *piCount)
{
    *piCount = (int)(sizeof s_aRuxKinds / sizeof s_aRuxKinds[0]);
    return s_aRuxKinds;
}
