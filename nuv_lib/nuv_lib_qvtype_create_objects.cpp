/*
 * nuv_lib_qvtype_create_objects.cpp
 *
 * Objects made through create inputs. A create input is a transient toolkit object built for one
 * type; properties are set on it as display texts, and a tag property may name another create
 * input, so that one create call makes a whole tree of objects and one save stores it.
 *
 * Every operation returns 0 or the code of the toolkit call that failed, unchanged; none of them
 * stores an error for the report row (the callers do that).
 */
#include "nuv_lib_qvtype_create_objects.h"

#include <stdio.h>
#include <string.h>

#include "nuv_lib.h"

/* Save with extensions (1) or plain save (0) after every create; set by the option
 * "BO CREATE SAVE WITH EXTENSIONS". */
static int iSaveWithExtensions = 1;

/* ---------------------------------------------------------------------------------------------
 * Create inputs
 * ------------------------------------------------------------------------------------------- */

int NUV_QVO_init_co_struct(CREATE_INPUT_object_data_t *pciodCreateData)
{
    // Overwrites the fields without freeing anything, so it belongs on a fresh record; on a used
    // one the pointers to the property names and values would be lost.
    NUV_TRACE_SCOPE("NUV_QVO_init_co_struct");
    pciodCreateData->szType[0] = '\0';
    pciodCreateData->tType = NULLTAG;
    pciodCreateData->tCreateInput = NULLTAG;
    pciodCreateData->tNewObject = NULLTAG;
    pciodCreateData->ppszPropertyNames = NULL;
    pciodCreateData->ppszPropertyValues = NULL;
    pciodCreateData->iPropCount = 0;
    pciodCreateData->iCreateObject = 0;
    pciodCreateData->tExistingObject = NULLTAG;
    return 0;
}

// Finds the type and builds its create input into tCreateInput. The result is 0, the failing
// toolkit code, or -1 for a name that does not fit. A create input already in the record is
// replaced, and properties set on the old one do not carry over.
int NUV_QVO_create_input_object(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszType)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_input_object");
    // Callers often pass the record's own szType; comparing the addresses then avoids copying the
    // buffer onto itself.
    if (pszType != pciodCreateData->szType) {
        /* A type name longer than the record holds is refused, never cut to another name. */
        if (NUV_STR_copy(pciodCreateData->szType, sizeof(pciodCreateData->szType), pszType)) {
            NUV_TRACE("Type name [%s] is longer than %d characters\n", pszType,
                      (int)sizeof(pciodCreateData->szType) - 1);
            pciodCreateData->szType[0] = '\0';
            NUV_TRACE_LEAVE_AS("NUV_QVO_create_input_object(Type name too long!)");
            return -1;
        }
    }
    // The type is looked up by name again even if tType is already filled, so szType decides what
    // gets built.
    int iStatus = NUV_HDK_CALL(QVTYPE_find_type(pciodCreateData->szType, NULL, &pciodCreateData->tType));
    if (iStatus != 0) return iStatus;
    return NUV_HDK_CALL(QVTYPE_construct_create_input(pciodCreateData->tType, &pciodCreateData->tCreateInput));
}

// Sets one property on the create input, which must exist by now. A NULL value is sent as empty
// text, so the property is set to empty rather than left out; a caller that wants it untouched
// must not call this.
int NUV_QVO_add_property_string(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszProp, const char *pszValue)
{
    NUV_TRACE_SCOPE("NUV_QVO_add_property_string");
    const char *apszValues[1] = {pszValue != NULL ? pszValue : ""};
    NUV_TRACE("[%s] = [%s]\n", pszProp, apszValues[0]);
    return NUV_HDK_CALL(QVTYPE_set_create_display_value(pciodCreateData->tCreateInput, pszProp, 1, apszValues));
}

/* The value of a tag property is the object's text form; a null tag is sent as the null-tag
 * text. The status is this operation's own: a failure left behind by an unrelated earlier call
 * does not stop a null tag from being set. */
int NUV_QVO_add_property_tag(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszProp, tag_t tObject)
{
    NUV_TRACE_SCOPE("NUV_QVO_add_property_tag");
    char *pszTagString = NULL;
    int iStatus = 0;

    // A null tag skips the conversion, leaving pszTagString NULL and the status 0, and that is
    // what selects the null-tag text below. A failed conversion has a non-zero status and sets
    // nothing, so it cannot be mistaken for a null tag.
    if (tObject != NULLTAG) iStatus = NUV_HDK_CALL(ENT_tag_to_string(tObject, &pszTagString));
    if (iStatus == 0) {
        const char *apszValues[1] = {pszTagString != NULL ? pszTagString : NUV_QVO_NULL_TAG_TEXT};
        iStatus = NUV_HDK_CALL(QVTYPE_set_create_display_value(pciodCreateData->tCreateInput, pszProp, 1, apszValues));
    }
    NUV_FREE(pszTagString);
    return iStatus;
}

/* A list of objects: every tag must be turned into its text, or the property is not set at all
 * (a list with a missing or repeated entry would name other objects than the caller's). */
int NUV_QVO_add_property_tags(tag_t tCreateInput, const char *pszProp, int iTagCount, const tag_t *ptTags)
{
    NUV_TRACE_SCOPE("NUV_QVO_add_property_tags");
    char **ppszTagStrings = NULL;
    int iTagStringCount = 0;
    int iStatus = 0;

    // A list of exactly one null tag stands for no object. A null tag inside a longer list gets no
    // such treatment and goes through ENT_tag_to_string like its neighbours.
    if (iTagCount == 1 && ptTags[0] == NULLTAG) {
        NUV_STR_HDK_array_add_string(&ppszTagStrings, &iTagStringCount, NUV_QVO_NULL_TAG_TEXT, NULL);
    } else {
        for (int i = 0; i < iTagCount; i++) {
            char *pszTagString = NULL;
            int iRc = NUV_HDK_CALL(ENT_tag_to_string(ptTags[i], &pszTagString));
            // The loop carries on after a failure but keeps the first code. If the second of three
            // tags fails, two texts are gathered, iStatus holds that failure, the property is not
            // set and both texts are freed below.
            if (iRc != 0 && iStatus == 0) iStatus = iRc;
            if (iRc == 0) NUV_STR_HDK_array_add_string(&ppszTagStrings, &iTagStringCount, pszTagString, NULL);
            NUV_FREE(pszTagString);
        }
    }
    if (iStatus == 0) {
        // With iTagCount 0 the loop adds nothing, and the property is set with a count of 0 and a
        // NULL array.
        iStatus = NUV_HDK_CALL(QVTYPE_set_create_display_value(tCreateInput, pszProp, iTagStringCount,
                                                               (const char *const *)ppszTagStrings));
    }
    // Reached on success and on failure alike, so the gathered texts are released either way.
    for (int i = 0; i < iTagStringCount; i++) NUV_FREE(ppszTagStrings[i]);
    NUV_FREE(ppszTagStrings);
    return iStatus;
}

// Creates the object from the create input and then saves it, using the save chosen by the option.
// tNewObject is filled before the save, so when the save fails the record still names the created
// object and the save's code is returned.
int NUV_QVO_create_object(CREATE_INPUT_object_data_t *pciodCreateData)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_object");
    int iStatus = NUV_HDK_CALL(QVTYPE_create_object(pciodCreateData->tCreateInput, &pciodCreateData->tNewObject));
    if (iStatus != 0) return iStatus;
    // Passing -1 reads the setting without changing it.
    if (NUV_QVO_get_set_create_with_extensions(-1))
        return NUV_HDK_CALL(ENT_save_with_extensions(pciodCreateData->tNewObject));
    return NUV_HDK_CALL(ENT_save(pciodCreateData->tNewObject));
}

/* BO CREATE SAVE WITH EXTENSIONS: the option handler sets it, the create above reads it. */
int NUV_QVO_get_set_create_with_extensions(int iValue)
{
    // -1 is reserved for reading, so it can't be stored as a setting. Another value is stored
    // first and then returned, and it applies to every later create in the process until changed
    // again.
    if (iValue != -1) iSaveWithExtensions = iValue;
    return iSaveWithExtensions;
}

/* ---------------------------------------------------------------------------------------------
 * Business-object type trees
 * ------------------------------------------------------------------------------------------- */

int NUV_QVO_TYPE_init_struct(CREATE_INPUT_type_data_t *pcitdCreateTypeData)
{
    // The node starts with no type and no sub records. Pointers are overwritten, not freed, so a
    // node that already owns strings or a sub record array must not be passed here. A NULL
    // pszBOType marks a node that the tree creation refuses.
    NUV_QVO_init_co_struct(&pcitdCreateTypeData->ciodObjectData);
    pcitdCreateTypeData->pszSubTypeAttrName = NULL;
    pcitdCreateTypeData->pszClass = NULL;
    pcitdCreateTypeData->pszBOType = NULL;
    pcitdCreateTypeData->iSubTypeCount = 0;
    pcitdCreateTypeData->ppcitdSubTypes = NULL;
    return 0;
}

// Starts a node and checks that its type exists. This fills szType and tType but leaves pszBOType
// NULL, so NUV_QVO_TYPE_set_bo_type must still be called before NUV_QVO_TYPE_create_objects
// accepts the node.
int NUV_QVO_create_by_type_init(CREATE_INPUT_type_data_t *pcitdCreateTypeData, const char *pszObjectType)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_by_type_init");
    tag_t tTypeTag = NULLTAG;

    NUV_QVO_TYPE_init_struct(pcitdCreateTypeData);
    // No type name is not an error: the caller gets an empty node to be typed later.
    if (pszObjectType == NULL || pszObjectType[0] == '\0') return 0;
    // The length is tested before the lookup, so a name that is found is known to fit the record
    // when it is copied.
    if (strlen(pszObjectType) >= sizeof(pcitdCreateTypeData->ciodObjectData.szType)) {
        NUV_TRACE_LEAVE_AS("NUV_QVO_create_by_type_init(Type not found!)");
        return -1;
    }
    // The lookup can return 0 and still give no type, so both the code and the tag are tested.
    if (NUV_HDK_CALL(QVTYPE_find_type(pszObjectType, NULL, &tTypeTag)) == 0 && tTypeTag != NULLTAG) {
        NUV_STR_copy(pcitdCreateTypeData->ciodObjectData.szType, sizeof(pcitdCreateTypeData->ciodObjectData.szType),
                     pszObjectType);
        pcitdCreateTypeData->ciodObjectData.tType = tTypeTag;
        return 0;
    }
    NUV_TRACE_LEAVE_AS("NUV_QVO_create_by_type_init(Type not found!)");
    return -1;
}

// Gives a node its type, with pszClass narrowing the lookup. On failure the node keeps its former
// type, because nothing is written until the lookup has succeeded. A NULL pszBOType changes
// nothing.
int NUV_QVO_TYPE_set_bo_type(CREATE_INPUT_type_data_t *pcitdCreateTypeData, const char *pszClass, const char *pszBOType)
{
    NUV_TRACE_SCOPE("NUV_QVO_TYPE_set_bo_type");
    tag_t tTypeTag = NULLTAG;

    if (pszBOType == NULL) return retcode;
    if (strlen(pszBOType) >= sizeof(pcitdCreateTypeData->ciodObjectData.szType) ||
        NUV_HDK_CALL(QVTYPE_find_type(pszBOType, pszClass, &tTypeTag)) != 0 || tTypeTag == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_QVO_TYPE_set_bo_type(Type not found!)");
        return -1;
    }
    NUV_STR_copy(pcitdCreateTypeData->ciodObjectData.szType, sizeof(pcitdCreateTypeData->ciodObjectData.szType),
                 pszBOType);
    pcitdCreateTypeData->ciodObjectData.tType = tTypeTag;
    // The old strings are freed before the new ones are copied, so the arguments must not be the
    // node's own pszClass or pszBOType.
    NUV_FREE(pcitdCreateTypeData->pszClass);
    NUV_FREE(pcitdCreateTypeData->pszBOType);
    pcitdCreateTypeData->pszClass = NUV_STR_dup(pszClass);
    pcitdCreateTypeData->pszBOType = NUV_STR_dup(pszBOType);
    return retcode;
}

// Hangs a sub node under a parent. pszSubTypeAttrName names the property of the parent that will
// receive the sub object. The parent stores the pointer, not a copy, so the sub node must stay
// alive until the tree has been created.
int NUV_QVO_TYPE_add_sub_structure(CREATE_INPUT_type_data_t *pcitdParent, const char *pszSubTypeAttrName,
                                   CREATE_INPUT_type_data_t *pcitdSub)
{
    NUV_TRACE_SCOPE("NUV_QVO_TYPE_add_sub_structure");
    // Without a sub node an empty one is made here. The caller reaches it as the last element of
    // the parent's ppcitdSubTypes and must give it a type, or creating the tree stops with -1.
    if (pcitdSub == NULL) {
        pcitdSub = (CREATE_INPUT_type_data_t *)NUV_HEAP_alloc(sizeof(CREATE_INPUT_type_data_t));
        NUV_QVO_TYPE_init_struct(pcitdSub);
    }
    pcitdParent->ppcitdSubTypes = (CREATE_INPUT_type_data_t **)NUV_HEAP_realloc(
        pcitdParent->ppcitdSubTypes, (size_t)(pcitdParent->iSubTypeCount + 1) * sizeof(CREATE_INPUT_type_data_t *));
    pcitdParent->ppcitdSubTypes[pcitdParent->iSubTypeCount] = pcitdSub;
    pcitdParent->iSubTypeCount++;
    // A node holds one attribute name, so adding it a second time under another name replaces the
    // first.
    NUV_FREE(pcitdSub->pszSubTypeAttrName);
    pcitdSub->pszSubTypeAttrName = NUV_STR_dup(pszSubTypeAttrName);
    return 0;
}

// Links two existing create inputs directly, without recording the sub node in the parent's array.
// Both inputs must have been built before; a sub node without one would set the property to the
// null-tag text.
int NUV_QVO_TYPE_add_sub_type(CREATE_INPUT_type_data_t *pcitdParent, CREATE_INPUT_type_data_t *pcitdSub,
                              const char *pszProp)
{
    NUV_TRACE_SCOPE("NUV_QVO_TYPE_add_sub_type");
    return NUV_QVO_add_property_tag(&pcitdParent->ciodObjectData, pszProp, pcitdSub->ciodObjectData.tCreateInput);
}

// Builds the inputs of the whole tree and then creates the root, whose single create call brings
// along the sub records attached as create inputs. If any input or property fails, the root is not
// created.
int NUV_QVO_TYPE_create_objects(CREATE_INPUT_type_data_t *pcitdCreateTypeData)
{
    NUV_TRACE_SCOPE("NUV_QVO_TYPE_create_objects");
    int iStatus = NUV_QVO_TYPE_create_objects_define_data(NULL, pcitdCreateTypeData);
    if (iStatus == 0) iStatus = NUV_QVO_create_object(&pcitdCreateTypeData->ciodObjectData);
    return iStatus;
}

// Walks the tree depth first: build this node's create input, set its texts, handle its sub nodes,
// then attach it to its parent. For a root R with sub node A and A's sub node B, B is attached to
// A before A is attached to R. The first failure stops the walk, but sub objects already created
// on their own stay created.
int NUV_QVO_TYPE_create_objects_define_data(CREATE_INPUT_type_data_t *pcitdParent, CREATE_INPUT_type_data_t *pcitdNode)
{
    NUV_TRACE_SCOPE("NUV_QVO_TYPE_create_objects_define_data");
    CREATE_INPUT_object_data_t *pciod = &pcitdNode->ciodObjectData;

    /* A node that was never given its type constructs nothing. */
    if (pcitdNode->pszBOType == NULL || pcitdNode->pszBOType[0] == '\0') {
        NUV_TRACE_LEAVE_AS("NUV_QVO_TYPE_create_objects_define_data(No type!)");
        return -1;
    }
    pciod->tCreateInput = NULLTAG;
    int iStatus = NUV_QVO_create_input_object(pciod, pcitdNode->pszBOType);
    for (int i = 0; iStatus == 0 && i < pciod->iPropCount; i++) {
        // A node with names but no value array gets empty text for each of its properties.
        const char *pszValue = pciod->ppszPropertyValues != NULL ? pciod->ppszPropertyValues[i] : "";
        iStatus = NUV_QVO_add_property_string(pciod, pciod->ppszPropertyNames[i], pszValue);
    }
    /* The sub records first: a node created on its own consumes its create input, so its own sub
       records must be attached to it before, or they could not be attached at all and the node
       would be made without them. */
    for (int i = 0; iStatus == 0 && i < pcitdNode->iSubTypeCount; i++)
        iStatus = NUV_QVO_TYPE_create_objects_define_data(pcitdNode, pcitdNode->ppcitdSubTypes[i]);
    // The root has no parent to be attached to, so its iCreateObject is not looked at;
    // NUV_QVO_TYPE_create_objects creates it afterwards.
    if (iStatus == 0 && pcitdParent != NULL) {
        if (pciod->iCreateObject) {
            NUV_TRACE("--- CREATE OBJECT NOW ---\n");
            iStatus = NUV_QVO_create_object(pciod);
        }
        if (iStatus == 0) {
            // The parent property takes either a real object or a create input. With iCreateObject
            // set the new object is used; otherwise, while tNewObject is null, the create input is
            // attached and the object comes into being with its parent.
            tag_t tValue = pciod->tNewObject != NULLTAG ? pciod->tNewObject : pciod->tCreateInput;
            iStatus = NUV_QVO_add_property_tag(&pcitdParent->ciodObjectData, pcitdNode->pszSubTypeAttrName, tValue);
        }
    }
    return iStatus;
}

/* ---------------------------------------------------------------------------------------------
 * Items and revisions
 * ------------------------------------------------------------------------------------------- */

/* Looks a composed type name up; a name that does not fit the type field counts as not found. */
static int qvo_find_composed_type(char *pszBuffer, size_t iSize, const char *pszFormat, const char *pszItemType,
                                  const char *pszClass, tag_t *ptType)
{
    *ptType = NULLTAG;
    if (NUV_STR_format(pszBuffer, iSize, pszFormat, pszItemType)) {
        pszBuffer[0] = '\0';
        return -1;
    }
    int iStatus = NUV_HDK_CALL(QVTYPE_find_type(pszBuffer, pszClass, ptType));
    // On a failed lookup the buffer still holds the name that was tried, so callers must go by the
    // result and not by the text.
    return (iStatus != 0 || *ptType == NULLTAG) ? -1 : 0;
}

/* A master form type name given by the toolkit, copied when it fits. */
static void qvo_take_form_type(int iStatus, char *pszFormType, char *pszBuffer, size_t iSize)
{
    // The buffer is left alone unless the call succeeded with a name that is not empty and fits,
    // so a default placed there beforehand survives.
    if (iStatus == 0 && pszFormType != NULL && pszFormType[0] != '\0' && strlen(pszFormType) < iSize)
        NUV_STR_copy(pszBuffer, iSize, pszFormType);
}

// Tries two spellings in turn: for an item type "Part" first "PartRevision", then "Part Revision".
// The second is tried also when the first does not fit or is not found. The buffer and tag are
// meaningful when 0 is returned.
int NUV_QVO_rev_type_of_item_type(const char *pszItemType, char *pszRevType, size_t iSize, tag_t *ptType)
{
    if (qvo_find_composed_type(pszRevType, iSize, "%sRevision", pszItemType, "Revision", ptType) != 0 &&
        qvo_find_composed_type(pszRevType, iSize, "%s Revision", pszItemType, "Revision", ptType) != 0)
        return -1;
    return 0;
}

// Prepares the four records of an item, its revision and their master forms by finding the type
// names; no create input is built yet. Returns -1 for an unusable item type, leaving the record
// untouched, and -2 when no revision type is found, with the item part already filled.
int NUV_QVO_create_item_init(CREATE_INPUT_item_data_t *pciidItemData, const char *pszItemType)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_item_init");
    char szRevType[NUV_QVO_TYPE_NAME_SIZE] = "";
    char szIMType[NUV_QVO_TYPE_NAME_SIZE] = "";
    char szRMType[NUV_QVO_TYPE_NAME_SIZE] = "";
    char *pszMFType = NULL;
    tag_t tTypeTag = NULLTAG;

    if (pszItemType == NULL || strlen(pszItemType) >= sizeof(szRevType) ||
        NUV_HDK_CALL(QVTYPE_find_type(pszItemType, "Item", &tTypeTag)) != 0 || tTypeTag == NULLTAG) {
        NUV_TRACE_LEAVE_AS("NUV_QVO_create_item_init(Item type not find!)");
        return -1;
    }
    NUV_QVO_init_co_struct(&pciidItemData->ciodItemData);
    NUV_QVO_init_co_struct(&pciidItemData->ciodItemMasterData);
    NUV_QVO_init_co_struct(&pciidItemData->ciodRevData);
    NUV_QVO_init_co_struct(&pciidItemData->ciodRevMasterData);
    // Stays 0 until the revision type is found and is then set to 1. A caller that wants no
    // explicit master forms can clear it after this call, since the create steps read it later.
    pciidItemData->iCreateMasters = 0;
    NUV_STR_copy(pciidItemData->ciodItemData.szType, sizeof(pciidItemData->ciodItemData.szType), pszItemType);
    pciidItemData->ciodItemData.tType = tTypeTag;

    if (NUV_QVO_rev_type_of_item_type(pszItemType, szRevType, sizeof(szRevType), &tTypeTag) != 0) {
        NUV_TRACE_LEAVE_AS("NUV_QVO_create_item_init(Could not find a revision type!)");
        return -2;
    }
    NUV_STR_copy(pciidItemData->ciodRevData.szType, sizeof(pciidItemData->ciodRevData.szType), szRevType);
    pciidItemData->ciodRevData.tType = tTypeTag;
    pciidItemData->iCreateMasters = 1;

    /* Item master: the toolkit's form type, else "<type>Master". */
    if (NUV_STR_format(szIMType, "%sMaster", pszItemType)) szIMType[0] = '\0';
    int iStatus = NUV_HDK_CALL(PART_ask_master_form_type(pszItemType, &pszMFType));
    qvo_take_form_type(iStatus, pszMFType, szIMType, sizeof(szIMType));
    NUV_FREE(pszMFType);
    NUV_HDK_CALL(QVTYPE_find_type(szIMType, szIMType, &tTypeTag));

    /* Revision master: only the toolkit's form type; without one the name stays empty and the
     * construction of its create input fails with the toolkit's code. */
    iStatus = NUV_HDK_CALL(PART_ask_rev_master_form_type(pszItemType, &pszMFType));
    qvo_take_form_type(iStatus, pszMFType, szRMType, sizeof(szRMType));
    NUV_FREE(pszMFType);

    NUV_STR_copy(pciidItemData->ciodItemMasterData.szType, sizeof(pciidItemData->ciodItemMasterData.szType), szIMType);
    NUV_STR_copy(pciidItemData->ciodRevMasterData.szType, sizeof(pciidItemData->ciodRevMasterData.szType), szRMType);
    NUV_HDK_CALL(QVTYPE_find_type(szRMType, szRMType, &pciidItemData->ciodRevMasterData.tType));
    return 0;
}

// Builds the create inputs in a fixed order, item and revision first, then the masters if wanted.
// Stopping at the first failure leaves the earlier inputs in the record and the later ones unset.
// Call it ahead of NUV_QVO_create_item to set further properties on the inputs.
int NUV_QVO_create_item_input_objects(CREATE_INPUT_item_data_t *pciidItemData)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_item_input_objects");
    int iStatus = NUV_QVO_create_input_object(&pciidItemData->ciodItemData, pciidItemData->ciodItemData.szType);
    if (iStatus == 0)
        iStatus = NUV_QVO_create_input_object(&pciidItemData->ciodRevData, pciidItemData->ciodRevData.szType);
    if (iStatus == 0 && pciidItemData->iCreateMasters)
        iStatus =
            NUV_QVO_create_input_object(&pciidItemData->ciodItemMasterData, pciidItemData->ciodItemMasterData.szType);
    if (iStatus == 0 && pciidItemData->iCreateMasters)
        iStatus =
            NUV_QVO_create_input_object(&pciidItemData->ciodRevMasterData, pciidItemData->ciodRevMasterData.szType);
    return iStatus;
}

// Creates an item with its first revision and, if wanted, both master forms in one create call on
// the item input. The revision and forms are joined to it as create inputs through tag properties,
// so they need no create call of their own and their tNewObject fields are not filled here.
int NUV_QVO_create_item(CREATE_INPUT_item_data_t *pciidItemData, const char *pszItemID, const char *pszRevID,
                        const char *pszName, const char *pszDesc)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_item");
    CREATE_INPUT_item_data_t *p = pciidItemData;
    char szRevMasterName[2 * NUV_NAME_BUF_SIZE + 2];
    int iStatus = 0;

    // An existing item create input is kept, along with properties the caller has set on it. The
    // test looks at the item record alone, so the other inputs must have been built with it. The
    // record is not reset after creation; another item needs new create inputs.
    if (p->ciodItemData.tCreateInput == NULLTAG) iStatus = NUV_QVO_create_item_input_objects(p);
    // The links are set before the texts, and the revision's texts still go to its own input
    // afterwards, because the link names that input rather than copying it.
    if (iStatus == 0) iStatus = NUV_QVO_add_property_tag(&p->ciodItemData, "revision", p->ciodRevData.tCreateInput);
    if (iStatus == 0 && p->iCreateMasters) {
        iStatus = NUV_QVO_add_property_tag(&p->ciodItemData, "ORDA_master_form", p->ciodItemMasterData.tCreateInput);
        if (iStatus == 0)
            iStatus =
                NUV_QVO_add_property_tag(&p->ciodRevData, "ORDA_master_form_rev", p->ciodRevMasterData.tCreateInput);
    }
    // NULL arguments are sent as empty texts, so item_id, names and descriptions are set even when
    // the caller has no value.
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodItemData, "item_id", pszItemID);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodItemData, "object_name", pszName);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodItemData, "object_desc", pszDesc);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodRevData, "item_revision_id", pszRevID);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodRevData, "object_name", pszName);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodRevData, "object_desc", pszDesc);
    if (iStatus == 0 && p->iCreateMasters) {
        iStatus = NUV_QVO_add_property_string(&p->ciodItemMasterData, "object_name", pszName);
        // The revision master is named after both ids, so item "100" with revision "A" gives
        // "100/A"; the item master takes the plain object name. A NULL id leaves its side of the
        // slash empty.
        NUV_STR_format(szRevMasterName, "%s/%s", pszItemID ? pszItemID : "", pszRevID ? pszRevID : "");
        if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodRevMasterData, "object_name", szRevMasterName);
    }
    if (iStatus == 0) iStatus = NUV_QVO_create_object(&p->ciodItemData);
    return iStatus;
}

// The revision-only counterpart of NUV_QVO_create_item_input_objects: the item and item master
// records are left alone, because the item exists already.
int NUV_QVO_create_rev_input_objects(CREATE_INPUT_item_data_t *pciidItemData)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_rev_input_objects");
    int iStatus = NUV_QVO_create_input_object(&pciidItemData->ciodRevData, pciidItemData->ciodRevData.szType);
    if (iStatus == 0 && pciidItemData->iCreateMasters)
        iStatus =
            NUV_QVO_create_input_object(&pciidItemData->ciodRevMasterData, pciidItemData->ciodRevMasterData.szType);
    return iStatus;
}

// Adds a revision to an existing item. The record needs its revision types from
// NUV_QVO_create_item_init, but the create call is made on the revision input, so the new object
// is found in ciodRevData.tNewObject.
int NUV_QVO_create_rev(CREATE_INPUT_item_data_t *pciidItemData, tag_t tItem, const char *pszRevID, const char *pszName,
                       const char *pszDesc)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_rev");
    CREATE_INPUT_item_data_t *p = pciidItemData;
    char szItemID[NUV_NAME_BUF_SIZE] = "";
    char szRevMasterName[2 * NUV_NAME_BUF_SIZE + 2];

    // The id is read from the item itself because the revision master's name is built from it. It
    // is asked for first, so a bad item tag fails before any create input is made.
    int iStatus = NUV_HDK_CALL(PART_ask_id(tItem, szItemID));
    if (iStatus != 0) {
        NUV_TRACE_LEAVE_AS("NUV_QVO_create_rev(PART_ask_id failed)");
        return iStatus;
    }
    if (p->ciodRevData.tCreateInput == NULLTAG) iStatus = NUV_QVO_create_rev_input_objects(p);
    // This link ties the revision to its item; here the value is a real object, not a create input
    // as in NUV_QVO_create_item.
    if (iStatus == 0) iStatus = NUV_QVO_add_property_tag(&p->ciodRevData, "items_tag", tItem);
    if (iStatus == 0 && p->iCreateMasters)
        iStatus = NUV_QVO_add_property_tag(&p->ciodRevData, "ORDA_master_form_rev", p->ciodRevMasterData.tCreateInput);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodRevData, "item_revision_id", pszRevID);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodRevData, "object_name", pszName);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(&p->ciodRevData, "object_desc", pszDesc);
    if (iStatus == 0 && p->iCreateMasters) {
        // Same naming as for a new item: "100/B" for revision "B" of item "100".
        NUV_STR_format(szRevMasterName, "%s/%s", szItemID, pszRevID ? pszRevID : "");
        iStatus = NUV_QVO_add_property_string(&p->ciodRevMasterData, "object_name", szRevMasterName);
    }
    if (iStatus == 0) iStatus = NUV_QVO_create_object(&p->ciodRevData);
    return iStatus;
}

/* ---------------------------------------------------------------------------------------------
 * Occurrences and folders
 * ------------------------------------------------------------------------------------------- */

int NUV_QVO_create_bom_occ_init(CREATE_INPUT_bom_occ_data_t *pcibodData)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_bom_occ_init");
    tag_t tTypeTag = NULLTAG;

    // Both records are cleared, though the steps below use ciodOccData alone.
    NUV_QVO_init_co_struct(&pcibodData->ciodOccData);
    NUV_QVO_init_co_struct(&pcibodData->ciodBomLineData);
    // The type name is fixed, so -1 here means the toolkit does not offer the type at all, and
    // ciodOccData.szType then stays empty.
    if (NUV_HDK_CALL(QVTYPE_find_type("PSOccurrence", "PSOccurrence", &tTypeTag)) == 0 && tTypeTag != NULLTAG) {
        NUV_STR_copy(pcibodData->ciodOccData.szType, sizeof(pcibodData->ciodOccData.szType), "PSOccurrence");
        pcibodData->ciodOccData.tType = tTypeTag;
        return 0;
    }
    NUV_TRACE_LEAVE_AS("NUV_QVO_create_bom_occ_init(PSOccurrence type not find!)");
    return -1;
}

int NUV_QVO_create_bom_occ_input_objects(CREATE_INPUT_bom_occ_data_t *pcibodData)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_bom_occ_input_objects");
    return NUV_QVO_create_input_object(&pcibodData->ciodOccData, pcibodData->ciodOccData.szType);
}

// Creates one occurrence under the view revision tBVR. NUV_QVO_create_bom_occ_init must have run
// first to fill the type. The object made is left in ciodOccData.tNewObject.
int NUV_QVO_create_bom_occ(CREATE_INPUT_bom_occ_data_t *pcibodData, tag_t tBVR, tag_t tItem, tag_t tRev, tag_t tChildBV)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_bom_occ");
    CREATE_INPUT_object_data_t *pciod = &pcibodData->ciodOccData;
    int iStatus = 0;

    if (pciod->tCreateInput == NULLTAG) iStatus = NUV_QVO_create_input_object(pciod, pciod->szType);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_tag(pciod, "parent_bvr", tBVR);
    // A child without a BOM view is passed as NULLTAG, which sets the property to the null-tag
    // text instead of skipping it.
    if (iStatus == 0) iStatus = NUV_QVO_add_property_tag(pciod, "child_bv", tChildBV);
    // The item is preferred as the child; the revision takes its place when no item is given.
    if (iStatus == 0) iStatus = NUV_QVO_add_property_tag(pciod, "child_item", tItem != NULLTAG ? tItem : tRev);
    if (iStatus == 0) iStatus = NUV_QVO_create_object(pciod);
    return iStatus;
}

// Clears the record and accepts only a type found under "Folder". On failure the record is left
// cleared, with an empty type name, and -1 is returned.
int NUV_QVO_create_folder_init(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszFolderType)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_folder_init");
    tag_t tTypeTag = NULLTAG;

    NUV_QVO_init_co_struct(pciodCreateData);
    if (pszFolderType != NULL && strlen(pszFolderType) < sizeof(pciodCreateData->szType) &&
        NUV_HDK_CALL(QVTYPE_find_type(pszFolderType, "Folder", &tTypeTag)) == 0 && tTypeTag != NULLTAG) {
        NUV_STR_copy(pciodCreateData->szType, sizeof(pciodCreateData->szType), pszFolderType);
        pciodCreateData->tType = tTypeTag;
        return 0;
    }
    NUV_TRACE_LEAVE_AS("NUV_QVO_create_folder_init(Type not find!)");
    return -1;
}

// Optional step for callers that want to set more properties before the folder is created;
// otherwise NUV_QVO_create_folder builds the input itself.
int NUV_QVO_create_folder_input_objects(CREATE_INPUT_object_data_t *pciodCreateData)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_folder_input_objects");
    return NUV_QVO_create_input_object(pciodCreateData, pciodCreateData->szType);
}

// Creates and saves a folder from a record prepared by NUV_QVO_create_folder_init, leaving it in
// tNewObject.
int NUV_QVO_create_folder(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszName, const char *pszDesc)
{
    NUV_TRACE_SCOPE("NUV_QVO_create_folder");
    int iStatus = 0;

    if (pciodCreateData->tCreateInput == NULLTAG)
        iStatus = NUV_QVO_create_input_object(pciodCreateData, pciodCreateData->szType);
    if (iStatus == 0) iStatus = NUV_QVO_add_property_string(pciodCreateData, "object_name", pszName);
    // A NULL description leaves the property unset here, unlike in NUV_QVO_create_item, where it
    // is sent as empty text. An empty string is still sent.
    if (iStatus == 0 && pszDesc != NULL) iStatus = NUV_QVO_add_property_string(pciodCreateData, "object_desc", pszDesc);
    if (iStatus == 0) iStatus = NUV_QVO_create_object(pciodCreateData);
    return iStatus;
}
