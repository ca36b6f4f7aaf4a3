/*
 * nuv_objsvc_deps.h
 *
 * What the library's object services (create inputs, relations, datasets) use of the library
 * base: the trace and toolkit-call check, heap strings, string arrays, class checks and the
 * fixed-buffer wrappers. While a base header is not in the tree yet, the declarations below
 * stand in for it, so that the object services compile on their own.
 */
#ifndef NUV_OBJSVC_DEPS_H
#define NUV_OBJSVC_DEPS_H

#include <stddef.h>
#include <hdk/hdk.h>

#if __has_include("nuv_lib.h")
#include "nuv_lib.h"
#else
/* ---- trace and toolkit-call check ---- */
extern int retcode;
extern int debug_trace_on;
extern int debug_trace_hdk;
void NUV_trace_enter(const char *pszName, const char *pszFile, int iLine);
void NUV_trace_leave(const char *pszName);
void NUV_trace_line(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
void NUV_trace_hdk_text(const char *pszCallText);
int NUV_check_result(int iResult, const char *pszCallText, const char *pszFile, int iLine);
void NUV_trace_free_line(const char *pszText);
void NUV_HEAP_free(void *pBlock);
#define NUV_TRACE(...)                                                                             \
    do {                                                                                           \
        if (debug_trace_on) NUV_trace_line(__VA_ARGS__);                                           \
    } while (0)
class NUV_trace_scope_t {
public:
    NUV_trace_scope_t(const char *pszName, const char *pszFile, int iLine) : m_pszLeave(pszName)
    {
        NUV_trace_enter(pszName, pszFile, iLine);
    }
    ~NUV_trace_scope_t() { NUV_trace_leave(m_pszLeave); }
    void leave_as(const char *pszLeave) { m_pszLeave = pszLeave; }
    NUV_trace_scope_t(const NUV_trace_scope_t &) = delete;
    NUV_trace_scope_t &operator=(const NUV_trace_scope_t &) = delete;

private:
    const char *m_pszLeave;
};
#define NUV_TRACE_SCOPE(name) NUV_trace_scope_t nuv_trace_scope_((name), __FILE__, __LINE__)
#define NUV_TRACE_LEAVE_AS(text) nuv_trace_scope_.leave_as(text)
#define NUV_HDK_CALL(call)                                                                         \
    ((debug_trace_hdk ? NUV_trace_hdk_text(#call) : (void)0),                                      \
     NUV_check_result((call), #call, __FILE__, __LINE__))
#define NUV_FREE(p)                                                                                \
    do {                                                                                           \
        if (debug_trace_on) NUV_trace_free_line(#p);                                               \
        if ((p) != NULL) {                                                                         \
            NUV_HEAP_free((void *)(p));                                                            \
            (p) = NULL;                                                                            \
        }                                                                                          \
    } while (0)

/* ---- heap strings, strings, lists ---- */
char *NUV_STR_dup(const char *pszText);
void *NUV_HEAP_alloc(size_t iSize);
void *NUV_HEAP_realloc(void *pBlock, size_t iSize);
void NUV_split_string(const char *pszText, const char *pszSeparator, int *piCount,
                      char ***pppszArray);
void NUV_STR_HDK_array_add_string(char ***pppszArray, int *piCount, const char *pszStart,
                                  const char *pszEnd);
int NUV_STR_HDK_extract_bracket_value(const char *pszText, char **ppszPrefix, char **ppszValue);
void NUV_STR_to_upper(char *pszText);
typedef struct NUV_LST_ptr_list_s {
    int count;
    int type_size;
    void *list;
} NUV_LST_ptr_list_t;
#define NUV_LST_ptr_element(pplList, i)                                                            \
    ((void *)((char *)(pplList)->list + (size_t)(i) * (size_t)(pplList)->type_size))
int NUV_LST_add_unique_tag(const tag_t *ptNewTags, int iNewCount, tag_t **pptTags, int *piCount);

/* ---- fixed-buffer wrappers ---- */
#define NUV_NAME_BUF_SIZE 129
#define NUV_ORG_NAME_BUF_SIZE 33
#define NUV_FILE_NAME_BUF_SIZE 133
int PART_ask_id(tag_t tItem, char *pszId);
int PART_ask_rev_id(tag_t tRev, char *pszRevId);
int DSK_ask_name(tag_t tObject, char *pszName);
int DSK_ask_object_type(tag_t tObject, char *pszType);
int QVTYPE_ask_name(tag_t tType, char *pszName);
int NUV_BLOB_ask_original_file_name(tag_t tFile, char *pszName);
int NUV_ORG_ask_user_identifier(tag_t tUser, char *pszId);
int NUV_ORG_ask_site_info(tag_t tSite, char *pszName, int *piSiteId);
int NUV_ORG_find_user(const char *pszUserId, tag_t *ptUser);
int PKG_find_datasettype(const char *pszTypeName, tag_t *ptType);
int PKG_set_dataset_format(tag_t tDataset, const char *pszFormat);
int PKG_add_dataset_named_ref(tag_t tDataset, const char *pszRefName, int iRefType, tag_t tObject);
#endif

#if __has_include("nuv_lib_rux_searches.h")
#include "nuv_lib_rux_searches.h"
#else
typedef struct NUV_RSRCH_enq_data_s {
    tag_t tEnq;
    tag_t tClass;
    const char *pszClassName;
    tag_t tPreviousEnq;
    tag_t tLastEnq;
    int iObjectCount;
    tag_t *ptObjects;
} NUV_RSRCH_enq_data_t;
int NUV_RSRCH_find_revision(tag_t tItem, const char *pszRevId, tag_t *ptRev);
int NUV_RSRCH_enq_init_data(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszClassName);
int NUV_RSRCH_enq_add_attr_string(NUV_RSRCH_enq_data_t *pedEnqData, const char *pszAttrName,
                                  char **ppszValue, int *piAttrType, tag_t *ptAttrID);
int NUV_RSRCH_enq_add_ids_to_filter(NUV_RSRCH_enq_data_t *pedEnqData, int iIDsCount,
                                    tag_t *ptIDs);
int NUV_RSRCH_enq_run(NUV_RSRCH_enq_data_t *pedEnqData);
#endif

#if __has_include("nuv_lib_check_object.h")
#include "nuv_lib_check_object.h"
#else
int NUV_CHECK_is_descended_from(tag_t tObject, const char *pszClassName);
#endif

#if __has_include("nuv_lib_rux_functions.h")
#include "nuv_lib_rux_functions.h"
#else
int NUV_RUX_is_descended_from(tag_t tObject, const char *pszClassName);
int NUV_RUX_get_object_from_puid(const char *pszPuid, tag_t *ptObject, char **ppszClassName);
#endif

/* Bounded copy into a fixed buffer: always terminated; returns 1 when the text had to be cut. */
static inline int NUV_OBJ_copy(char *pszDest, size_t iSize, const char *pszSrc)
{
    size_t i = 0;
    if (iSize == 0) return 1;
    if (pszSrc == NULL) pszSrc = "";
    for (; pszSrc[i] != '\0' && i + 1 < iSize; i++) pszDest[i] = pszSrc[i];
    pszDest[i] = '\0';
    return pszSrc[i] != '\0';
}

#endif /* NUV_OBJSVC_DEPS_H */
