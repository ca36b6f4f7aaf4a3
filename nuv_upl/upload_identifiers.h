// The identifiers upload module: its options, column positions, line record and operations.
#ifndef UPLOAD_IDENTIFIERS_H
#define UPLOAD_IDENTIFIERS_H

#include "upload_items.h"

// The identifier of one data line.
typedef struct NUV_UPL_identifier_data_s {
    tag_t t_altid_tag;
    tag_t t_suppl_altid_tag;
    tag_t t_idcontext_tag;
    char sz_alternate_id[129];
    char sz_alternate_rev_id[129];
    char sz_alternate_id_context[129];
    char sz_alternate_id_type[33];
} NUV_UPL_identifier_data_t;

extern char *gpszAltIDContext;
extern int giAltIDContextSet;
extern char *gpszAltIDType;
extern int giReleaseIdentifiers;
extern int giReleaseIdentifierRevs;
extern int giAltIDFld, giAltRevIDFld, giAltIDContextFld, giAltIDNameFld, giAltIDDescFld;
extern int giAltRevIDNameFld, giAltRevIDDescFld, giAltIDOwnerFld, giAltIDGroupFld, giAltIDTypeFld;

void NUV_UPL_identifier_init_data(NUV_UPL_identifier_data_t *ppdIdentifier);
int NUV_UPL_identifier_get(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppdIdentifier);
int NUV_UPL_identifier_create(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppdIdentifier);
int NUV_UPL_identifier_revise(NUV_UPL_item_data_t idItem, NUV_UPL_identifier_data_t *ppdIdentifier);
int NUV_UPL_identifier_set_details(NUV_UPL_item_data_t idItem, tag_t tIdentifierTag);
int NUV_UPL_identifier_rev_set_details(NUV_UPL_item_data_t idItem, tag_t tIdentifierTag);
// The older form of the details of either kind; no step of the upload calls it.
int NUV_UPL_identifier_set_details_old(NUV_UPL_item_data_t idItem, tag_t tIdentifierTag);
// The things of an identifier line: its item and revision, its alternate id and supplemental id.
const NUV_UPL_thing_kind_t *NUV_UPL_IDENTIFIERS_thing_kinds(int *piCount);

#endif
