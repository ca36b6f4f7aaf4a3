// The classification upload module: options, column positions, attribute lists, line record and
// operations.
#ifndef UPLOAD_VEXORIN_H
#define UPLOAD_VEXORIN_H

#include "upload_items.h"

typedef struct NUV_UPL_vexorin_positions_s {
    int TaxoClassID, TxoID, TxoPUID;
} NUV_UPL_vexorin_positions_t;

// The classification of one data line.
typedef struct NUV_UPL_vexorin_data_s {
    const char *psz_taxo_class_id; // not owned
    char *psz_taxo_class_name;     // heap, owned
    char *psz_txo_id;              // the TxoID value, or a text built for the line
    const char *psz_txo_puid;      // not owned
    tag_t t_taxo_class_tag;
    tag_t t_txo_tag;
    tag_t t_wso_tag;
    NUV_UPL_item_data_t *pidItem;
} NUV_UPL_vexorin_data_t;

extern char *gpszVexorinUpdateTXOOption;
extern int giuoVexorinUpdateTXOOption;
extern char *gpszVexorinDefaultClassID;
extern char *gpszVexorinTXOClassifyObject;
extern int gicVexorinTXOClassifyType;
extern int giAllowMultiClassification;
extern NUV_UPL_vexorin_positions_t vexorin_pos;
extern int giVexorinAttrCount;
extern char **gppszVexorinAttrNames;
extern int *gpiVexorinAttrFields;
extern char **gppszVexorinAttrValues;

int NUV_UPL_vexorin_init_data(NUV_UPL_vexorin_data_t *pvd);
void create_vexorin2(NUV_UPL_item_data_t *pidItem);
int NUV_UPL_vexorin_get_class(NUV_UPL_vexorin_data_t *pvd);
int NUV_UPL_vexorin_get_txo(NUV_UPL_vexorin_data_t *pvd);
int NUV_UPL_vexorin_get_object_txos(NUV_UPL_vexorin_data_t *pvd, int *piCount, tag_t **pptTxos);
int NUV_UPL_vexorin_create_txo(NUV_UPL_vexorin_data_t *pvd);
int NUV_UPL_vexorin_update_txo(NUV_UPL_vexorin_data_t *pvd);
int NUV_UPL_vexorin_set_details(NUV_UPL_vexorin_data_t *pvd);
int NUV_UPL_vexorin_unclassify_wso(NUV_UPL_vexorin_data_t *pvd);
int NUV_UPL_vexorin_delete_txo(NUV_UPL_vexorin_data_t *pvd);
int NUV_UPL_vexorin_assign_obj(void);
// The things of a classification line: its class, its item and revision, its classification object.
const NUV_UPL_thing_kind_t *NUV_UPL_VEXORIN_thing_kinds(int *piCount);

#endif
