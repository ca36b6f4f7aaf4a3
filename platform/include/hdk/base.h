/* Base types, constants, type codes, instance states and error codes of the toolkit. */
#ifndef HDK_BASE_H
#define HDK_BASE_H

#include <cstddef>
#include <cstdint>

/* ---- Base types ---------------------------------------------------------------------------- */

/* Handle of a persistent object, class, type, enquiry, window or other toolkit thing. */
typedef uint32_t tag_t;
#define NULLTAG ((tag_t)0)

/* One-byte truth value; C++'s true and false convert to it. */
typedef unsigned char logical;

/* Wall-clock date: month counts 0-11; the null date has every field 0. */
typedef struct date_s {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
} date_t;

static_assert(sizeof(date_t) == 8, "date_t is the 8-byte layout the program mirrors");
static_assert(sizeof(logical) == 1, "logical is one byte");

/* The only severity the program pushes or reads on the error stack. */
#define FAULT_severity_error 3

/* ---- Constants the program passes or compares ---------------------------------------------- */

/* Enquiry clause relations and combination. */
#define RUX_is_equal_to       8
#define RUX_is_like           128
#define RUX_list_contains_tag 2048
#define RUX_and               2

/* Named enquiries. */
#define RUX_enquiry_bind_value 1
#define RUX_enquiry_equal      15000

/* Lock kinds of load and refresh. */
#define RUX_no_lock     0
#define RUX_modify_lock 1
#define RUX_read_lock   2

/* Setting ids of RUX_set_env_info. */
#define RUX_wildcard_character_any    1
#define RUX_wildcard_character_one    2
#define RUX_bypass_attr_update        3
#define RUX_bypass_access_check       4
#define RUX_enable_set_attr_callbacks 5

/* Occurrence flag "as required". */
#define ASSY_qty_as_required 1

/* Check-out kind. */
#define CHK_EXCLUSIVE_RESERVE 2

/* Attachment type of master forms. */
#define PART_item_master_atth 0
/* Attachment type of any other secondary object. */
#define PART_other_atth 1

/* Folder contents in stored order. */
#define DIR_fsc_as_ordered 0

/* Last date range closed / open-ended. */
#define EFFECTIVITY_closed     0
#define EFFECTIVITY_open_ended 1

/* Structure-context contents under any relation subtype. */
#define SHARECTX_content_rel_any_stype 0

/* Workflow attachment types. */
#define FLOW_target_attachment    1
#define FLOW_reference_attachment 3

/* File types of BLOB_import_file. */
#define BLOB_TEXT_FILE   4096
#define BLOB_BINARY_FILE 8192
#define BLOB_OTHER_FILE  0

/* Named-reference type: reference to a persistent object (file object or form). */
#define PKG_persistent_ref 2

/* Option mode of TREE_new_option: legacy option with enumerated values. */
#define TREE_option_enumerated 1

/* Variant clause joins and operators. */
#define TREE_clause_join_and         10
#define TREE_clause_join_or          11
#define TREE_clause_op_equal         5
#define TREE_clause_op_not_equal     6
#define TREE_clause_op_greater       13
#define TREE_clause_op_less          14
#define TREE_clause_op_greater_equal 15
#define TREE_clause_op_less_equal    16

/* TREE_publish_data flags. */
#define TREE_publish_none      0
#define TREE_publish_transform 1
#define TREE_publish_shape     2
#define TREE_publish_both      3

/* Class names the program uses. */
#define IDENTIFIER_class_name_c        "Identifier"
#define POR_PROJ_OBJECT_RELATION_CLASS "ProjectObjectRelation"
#define POR_PROPAGATION_OBJ_LIST_ATTR  "propagation_obj_list"

/* ---- Type codes ------------------------------------------------------------------------------ */

/* Persistent attribute types. */
#define RUX_date_type              2002
#define RUX_double_type            2003
#define RUX_int_type               2005
#define RUX_logical_type           2006
#define RUX_string_type            2008
#define RUX_typed_reference_type   2009
#define RUX_untyped_reference_type 2010

/* Property value types (persistent type code minus 2000). */
#define ENT_date_type              2
#define ENT_double_type            3
#define ENT_float_type             4
#define ENT_int_type               5
#define ENT_logical_type           6
#define ENT_string_type            8
#define ENT_typed_reference_type   9
#define ENT_untyped_reference_type 10

/* BOM-line attribute modes. */
#define TREE_attr_mode_string  1
#define TREE_attr_mode_logical 2
#define TREE_attr_mode_int     3
#define TREE_attr_mode_tag     4
#define TREE_attr_mode_double  5

/* Effectivity range types. */
#define DSK_eff_range_undefined 0
#define DSK_eff_range_unit      1
#define DSK_eff_range_date      2
#define DSK_eff_range_legacy    3

/* ---- Instance states (RUX_ask_instance_state) --------------------------------------------- */
#define RUX_inst_not_loaded 7001
#define RUX_inst_loaded     7002
#define RUX_inst_locked     7003
#define RUX_inst_modified   7004
#define RUX_inst_new        7005

/* ---- Error codes the program compares or passes on ----------------------------------------- */
#define DIR_not_in_folder                (-1)
#define CONF_pref_not_found              1700
#define DIR_already_in_folder            6007
#define RUX_remote_site_lock             7027
#define PKG_no_such_datasettype          9010
#define PKG_named_ref_not_found          9037
#define ORG_no_such_group                10005
#define ORG_no_such_user                 10011
#define ORG_no_such_site                 10017
#define STG_NODELETEFILE                 14104
#define SHEET_delete_error               28006
#define FLOW_already_attached            33019
#define FACET_no_such_property           38015
#define SHARECTX_bad_context_type        39014
#define QVTYPE_ci_ref_without_object     39024
#define ASSY_no_such_note_type           43004
#define ASSY_mandatory_line_props_failed 43009
#define ASSY_note_not_set                43020
#define MEAS_unit_not_found              45001
#define TREE_value_already_present       46028
#define TREE_option_not_found            46037
#define PART_same_item_search_failed     48013
#define PART_invalid_item_type           48033
#define PART_id_differs_in_case          48043
#define PART_item_id_not_unique          48055
#define PART_rev_id_not_unique           48056
#define PART_already_immune              48136
#define ENT_inst_write_protected         51003
#define TAXO_no_such_class               71528
#define AKAX_id_used_by_identifier       203020
#define PRV_no_write_access              515001
#define RUX_inst_referenced              515110
#define RUX_no_such_attribute            515156
#define RUX_remote_update_off            515177
#define ENT_save_remote_site             515193

/* ---- Error codes of the toolkit's own choosing --------------------------------------------- */
#define RUX_locked_by_other_process 7007
#define HDK_not_logged_in           920001
#define HDK_invalid_tag             920002
#define HDK_no_such_class           920003
#define HDK_no_such_type            920004
#define HDK_wrong_value_type        920005
#define HDK_text_too_long           920006
#define HDK_checked_out_by_other    920007
#define HDK_duplicate               920008
#define HDK_bad_argument            920009
#define HDK_parse_error             920010
#define HDK_project_inactive        920011
#define HDK_sa_privilege_required   920012
#define HDK_login_refused           920013
#define HDK_file_error              920014
#define HDK_no_such_handle          920015
#define HDK_not_allowed             920016

#endif
