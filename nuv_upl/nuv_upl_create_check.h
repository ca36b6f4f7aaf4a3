/* What a line makes, found again by its mode's own search.
 *
 * A line that makes an object is run again on the next run of its file: the mode searches with the
 * line's key and must find the object the first run made, or the rerun makes another one (and the
 * one after, a third). The line's own values can stand in the way: a value column that rewrites a
 * property the key searches by, a rename column on the line that made the object, a type that is
 * not the key's. So every create step, once its object is made, saved and given the line's values,
 * runs the mode's own search with the line's key on what the line left, as the next run will, and
 * the line is refused (undone by the line's undo, with one failure row) when the search does not
 * find the object made. */
#ifndef NUV_UPL_CREATE_CHECK_H
#define NUV_UPL_CREATE_CHECK_H

#include <hdk/hdk.h>

/* The mode's search, run with the line's key as it is run before the object is made: the objects
 * it finds now (*pptFound allocated, freed by the caller; or a single one with the count 1). 0, or
 * the search's failure (the object is then taken as not found again). */
typedef int (*NUV_UPL_search_again_fn)(void *pContext, int *piFound, tag_t **pptFound);

/* A key the search searches by, for the error that names what stands in its way. */
typedef struct NUV_UPL_made_key_s {
    int iKeyField;          /* the key column (a position of the header), or 0 */
    const char *pszKeyName; /* the key's name when no column gives it (a default type), else NULL */
    const char *pszAttr;    /* the made object's property the key searches by */
    const char *pszValue;   /* the value searched (NULL: the key column's) */
} NUV_UPL_made_key_t;

/* After the line made tMade: 0 when the search finds it among what it finds. Else the line is
 * refused, its error naming the key column and the column whose value the made object holds in
 * its place, and 1 is returned: the caller fails its create step as on any refused value, and the
 * line's undo takes the object back. iKeys keys in pKeys. */
int NUV_UPL_made_found_again(tag_t tMade, NUV_UPL_search_again_fn pfnSearch, void *pContext,
                             const NUV_UPL_made_key_t *pKeys, int iKeys);

/* Whether the made object holds one key's value, asked of the search's own matcher (a number or a
 * date read by its type): 1 when it does, 0 when not, -1 to compare the held text (pszHeld). */
typedef int (*NUV_UPL_key_held_fn)(tag_t tMade, const NUV_UPL_made_key_t *pKey, const char *pszHeld);

/* The same, the key the error names judged by pfnHeld (NULL: by the held display text). The values
 * the error quotes are as the line would write them (a date in the input date format). */
int NUV_UPL_made_found_again_by(tag_t tMade, NUV_UPL_search_again_fn pfnSearch, void *pContext,
                                const NUV_UPL_made_key_t *pKeys, int iKeys, NUV_UPL_key_held_fn pfnHeld);

/* A search that finds one object as the search's answer: *pptFound holding tFound (count 0 when
 * it is null). Returns iResult. */
int NUV_UPL_found_one(int iResult, tag_t tFound, int *piFound, tag_t **pptFound);

#endif
