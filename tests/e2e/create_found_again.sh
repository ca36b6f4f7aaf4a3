#!/usr/bin/env bash
# What a line makes, its own key finds again, in every mode that makes something. Each row of the
# table below is a line whose own column rewrites what its key searches by (a name, an id, a type),
# run three times on one fresh site: the line is refused on every run, with its error naming the
# key column and the column that contradicts it, and the line in the repeat file, and the site
# holds after each run what it held before the first (nothing made twice, nothing left behind).
# A plain row is an ordinary line of the mode: made on the first run and found on the later ones,
# the object count one more than before after each run.
# CREATE_FOUND_AGAIN_ROWS narrows a run down to some rows.
set -euo pipefail
E2E_TAG=found_again
source "$(dirname "$0")/e2e_common.bash"

# ---- the table: one function a row -------------------------------------------------------------
# A row sets ARGS (the mode and the like), CFG (the options), DATA (the data file: its header and
# one line, or a few: the last is the line the row is about), COUNT (a class whose objects are
# counted, or a function printing a number), PREP (a function that readies the site, "true" for
# none), and for a refused row KEY and BAD (the key column and the column the error names). A row
# without KEY is a plain one: it makes MADE objects of COUNT (1 unless it says) and finds them after.
ARGS=() CFG= DATA= COUNT= PREP=true KEY= BAD= MADE=1
row_defaults() { ARGS=() CFG= DATA= COUNT= PREP=true KEY= BAD= MADE=1; }
ITEMS_CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n'
# Item R1, revision A, on the site.
prep_item() {
    printf '!|ItemID|RevID|Name\nR1|A|R1\n' > prep.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > prep.cfg
    run_upload -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}
printf 'text\n' > one.txt

# ---- ITEMS ----
row_item_plain() {
    CFG=$ITEMS_CFG COUNT=Item DATA=$'!|ItemID|RevID|Name\nX1|A|one'
}
row_item_id() {
    CFG=$ITEMS_CFG COUNT=Item KEY=ItemID BAD=I:item_id DATA=$'!|ItemID|RevID|I:item_id\nX1|A|X9'
}
# A .KEY column searches by its value: the item made takes it.
row_item_key_plain() {
    CFG=$ITEMS_CFG COUNT=Item DATA=$'!|ItemID|RevID|I:object_name.KEY\nX1|A|n1'
}
row_item_key_name() {
    CFG=$ITEMS_CFG COUNT=Item KEY=I:object_name.KEY BAD=Name DATA=$'!|ItemID|RevID|Name|I:object_name.KEY\nX1|A|foo|n1'
}
row_item_key_column() {
    CFG=$ITEMS_CFG COUNT=Item KEY=I:object_name.KEY BAD=I:object_name
    DATA=$'!|ItemID|RevID|I:object_name.KEY|I:object_name\nX1|A|n1|n2'
}
# The revision of a new item and a new revision of an item there.
row_item_rev_new() {
    CFG=$ITEMS_CFG COUNT=ItemRevision KEY=RevID BAD=R:item_revision_id DATA=$'!|ItemID|RevID|R:item_revision_id\nX1|A|B'
}
row_item_rev() {
    CFG=$ITEMS_CFG PREP=prep_item COUNT=ItemRevision KEY=RevID BAD=R:item_revision_id
    DATA=$'!|ItemID|RevID|R:item_revision_id\nR1|B|C'
}
row_item_rev_plain() {
    CFG=$ITEMS_CFG PREP=prep_item COUNT=ItemRevision DATA=$'!|ItemID|RevID\nR1|B'
}
# SEARCH FOR ITEMS BY a name column: the item made is named by its Name (or id), not that column.
row_item_search_by_name() {
    CFG=$ITEMS_CFG$'SEARCH FOR ITEMS BY = NAME:Desc\n' COUNT=Item KEY=Desc BAD=ItemID DATA=$'!|ItemID|RevID|Desc\nX1|A|t1'
}
row_item_search_by_name_plain() {
    CFG=$ITEMS_CFG$'SEARCH FOR ITEMS BY = NAME:Name\n' COUNT=Item DATA=$'!|ItemID|RevID|Name\nX1|A|t1'
}
# A Save As or a Revise copies under the ids the line gives the copy: the rerun finds the copy.
row_item_saveas_plain() {
    CFG=$'CREATE ITEMS = ON\nUPDATE ITEMS = ON\n' PREP=prep_item COUNT=Item DATA=$'!|ItemID|RevID|NewItemID|NewRevID\nR1|A|R2|A'
}
row_item_saveas_id() {
    CFG=$'CREATE ITEMS = ON\nUPDATE ITEMS = ON\n' PREP=prep_item COUNT=Item KEY=NewItemID BAD=I:item_id
    DATA=$'!|ItemID|RevID|NewItemID|NewRevID|I:item_id\nR1|A|R2|A|R9'
}
row_item_revise_plain() {
    CFG=$ITEMS_CFG PREP=prep_item COUNT=ItemRevision DATA=$'!|ItemID|RevID|NewRevID\nR1|A|B'
}
row_item_revise_id() {
    CFG=$ITEMS_CFG PREP=prep_item COUNT=ItemRevision KEY=NewRevID BAD=R:item_revision_id
    DATA=$'!|ItemID|RevID|NewRevID|R:item_revision_id\nR1|A|B|C'
}

# ---- FORMS, with and without an item ----
FORM_CFG=$'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\n'
count_forms() { echo $(($(count_class GenericForm) + $(count_class ItemMaster))); }
row_form_plain() {
    ARGS=(-m=FORMS) CFG=$FORM_CFG PREP=prep_item COUNT=count_forms DATA=$'!|ItemID|RevID|FormName\nR1|A|f1'
}
row_form_name() {
    ARGS=(-m=FORMS) CFG=$FORM_CFG PREP=prep_item COUNT=count_forms KEY=FormName BAD=FORM:object_name
    DATA=$'!|ItemID|RevID|FormName|FORM:object_name\nR1|A|f1|f9'
}
row_form_attr_name() {
    ARGS=(-m=FORMS) CFG=$FORM_CFG PREP=prep_item COUNT=count_forms KEY=FormName BAD=F:object_name
    DATA=$'!|ItemID|RevID|FormName|F:object_name\nR1|A|f1|f9'
}
row_form_type() {
    ARGS=(-m=FORMS) CFG=$FORM_CFG PREP=prep_item COUNT=count_forms KEY="form type" BAD=FORM:object_type
    DATA=$'!|ItemID|RevID|FormName|FORM:object_type\nR1|A|f1|ItemMaster'
}
row_form_alone_plain() {
    ARGS=(-m=FORMS) CFG=$FORM_CFG COUNT=count_forms DATA=$'!|FormName\nf1'
}
row_form_alone_name() {
    ARGS=(-m=FORMS) CFG=$FORM_CFG COUNT=count_forms KEY=FormName BAD=FORM:object_name
    DATA=$'!|FormName|FORM:object_name\nf1|f9'
}
row_form_alone_type() {
    ARGS=(-m=FORMS) CFG=$FORM_CFG COUNT=count_forms KEY=FormType BAD=FORM:object_type
    DATA=$'!|FormName|FormType|FORM:object_type\nf1|GenericForm|ItemMaster'
}

# ---- FOLDERS, FOLDER_CREATE: every level of the path ----
FOLDERS_CFG=$'TOP FOLDER = Library\nTOP FOLDER CREATE = ON\nFOLDER CREATE = ON\nFOLDER UPDATE = ON\n'
FC_CFG=$'TOP FOLDER = Archive\nTOP FOLDER TYPE = Folder\n'
row_folders_plain() {
    ARGS=(-m=FOLDERS) CFG=$FOLDERS_CFG COUNT=Folder MADE=3 DATA=$'!|FolderPath|FolderType\nA/B|Folder'
}
row_folders_name() {
    ARGS=(-m=FOLDERS) CFG=$FOLDERS_CFG COUNT=Folder KEY=FolderPath BAD=FL:object_name
    DATA=$'!|FolderPath|FolderType|FL:object_name\nA/B|Folder|Z'
}
row_folder_create_plain() {
    ARGS=(-m=FOLDER_CREATE) CFG=$FC_CFG COUNT=Folder MADE=3 DATA=$'!|Folder\nA/B'
}
# The top folder Archive on the site, with X in it.
prep_archive() {
    printf '!|Folder\nX\n' > prep_fc.txt
    printf '%s' "$FC_CFG" > prep_fc.cfg
    run_upload -m=FOLDER_CREATE -i=prep_fc.txt -cfg=prep_fc.cfg
    expect_rc 0
}
row_folder_create_top() {
    ARGS=(-m=FOLDER_CREATE) CFG=$FC_CFG COUNT=Folder KEY="TOP FOLDER" BAD=FL:object_name
    DATA=$'!|Folder|FL:object_name\nA/B|Z'
}
row_folder_create_name() {
    ARGS=(-m=FOLDER_CREATE) CFG=$FC_CFG PREP=prep_archive COUNT=Folder KEY=Folder BAD=FL:object_name
    DATA=$'!|Folder|FL:object_name\nA/B|Z'
}

# ---- IDENTIFIERS: the alternate id and its supplemental id, new or revised ----
ID_CFG=$'ALTERNATE ID CONTEXT = Supplier\nCREATE IDENTIFIERS = ON\nCREATE AKAX REVS = ON\nUPDATE IDENTIFIERS = ON\nUPDATE AKAX REVS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
count_identifiers() { echo $(($(count_class Identifier) + $(count_class IdentifierRev))); }
# Item R1 with the alternate id S1 and its supplemental id 01.
prep_identifier() {
    prep_item
    printf '!|ItemID|RevID|AlternateID|AlternateRevID\nR1|A|S1|01\n' > prep_id.txt
    printf '%s' "$ID_CFG" > prep_id.cfg
    run_upload -m=IDENTIFIERS -i=prep_id.txt -cfg=prep_id.cfg
    expect_rc 0
}
row_identifier_plain() {
    ARGS=(-m=IDENTIFIERS) CFG=$ID_CFG PREP=prep_item COUNT=count_identifiers MADE=2
    DATA=$'!|ItemID|RevID|AlternateID|AlternateRevID\nR1|A|S1|01'
}
row_identifier_id() {
    ARGS=(-m=IDENTIFIERS) CFG=$ID_CFG PREP=prep_item COUNT=count_identifiers KEY=AlternateID BAD=IDENTIFIER:idfr_id
    DATA=$'!|ItemID|RevID|AlternateID|AlternateRevID|IDENTIFIER:idfr_id\nR1|A|S1|01|S9'
}
row_identifier_rev_id() {
    ARGS=(-m=IDENTIFIERS) CFG=$ID_CFG PREP=prep_item COUNT=count_identifiers KEY=AlternateRevID
    BAD=IDENTIFIER_REV:idfr_id DATA=$'!|ItemID|RevID|AlternateID|AlternateRevID|IDENTIFIER_REV:idfr_id\nR1|A|S1|01|02'
}
row_identifier_revised_plain() {
    ARGS=(-m=IDENTIFIERS) CFG=$ID_CFG PREP=prep_identifier COUNT=count_identifiers
    DATA=$'!|ItemID|RevID|AlternateID|AlternateRevID\nR1|A|S1|02'
}
row_identifier_revised_id() {
    ARGS=(-m=IDENTIFIERS) CFG=$ID_CFG PREP=prep_identifier COUNT=count_identifiers KEY=AlternateRevID
    BAD=IDENTIFIER_REV:idfr_id DATA=$'!|ItemID|RevID|AlternateID|AlternateRevID|IDENTIFIER_REV:idfr_id\nR1|A|S1|02|03'
}

# ---- PROJECTS ----
PROJ_CFG=$'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\n'
row_project_plain() {
    ARGS=(-m=PROJECTS) CFG=$PROJ_CFG PREP=prep_item COUNT=Project DATA=$'!|ProjID|ItemID|RevID\nP1|R1|A'
}
row_project_id() {
    ARGS=(-m=PROJECTS) CFG=$PROJ_CFG PREP=prep_item COUNT=Project KEY=ProjID BAD=PROJECT:project_id
    DATA=$'!|ProjID|ItemID|RevID|PROJECT:project_id\nP1|R1|A|P9'
}

# ---- DATASETS ----
DS_CFG=$'CREATE DATASET = ON\nUPDATE DATASET = ON\n'
row_dataset_plain() {
    ARGS=(-m=DATASETS) CFG=$DS_CFG PREP=prep_item COUNT=Dataset
    DATA=$'!|ItemID|RevID|DsetName|DsetType|FileRef|File\nR1|A|d1|Text|Text|one.txt'
}
row_dataset_name() {
    ARGS=(-m=DATASETS) CFG=$DS_CFG PREP=prep_item COUNT=Dataset KEY=DsetName BAD=DSET:object_name
    DATA=$'!|ItemID|RevID|DsetName|DsetType|DSET:object_name\nR1|A|d1|Text|d9'
}
row_dataset_type() {
    ARGS=(-m=DATASETS) CFG=$DS_CFG PREP=prep_item COUNT=Dataset KEY=DsetType BAD=DSET:object_type
    DATA=$'!|ItemID|RevID|DsetName|DsetType|DSET:object_type\nR1|A|d1|Text|PDF'
}
row_dataset_rename() {
    ARGS=(-m=DATASETS) CFG=$DS_CFG PREP=prep_item COUNT=Dataset KEY=DsetName BAD=NewDsetName
    DATA=$'!|ItemID|RevID|DsetName|DsetType|NewDsetName\nR1|A|d1|Text|d9'
}
row_dataset_no_parent() {
    ARGS=(-m=DATASETS) CFG=$DS_CFG COUNT=Dataset KEY=DsetName BAD=DSET:object_name
    DATA=$'!|DsetName|DsetType|DSET:object_name\nd1|Text|d9'
}

# ---- RUX, MFG (processes, operations, activities and their forms and datasets, contexts), BOM variants ----
# A class of persistent objects with a text, a number and a date attribute, on a site of its own.
cat > rux_site.json <<'JSON'
{"classes": [{"name": "SiteMaker", "parent": "RUX_object", "attributes": [
    {"name": "maker_id", "type": "string", "max": 64}, {"name": "code", "type": "int"},
    {"name": "since", "type": "date"}, {"name": "note", "type": "string", "max": 64}]},
  {"name": "SiteHousing", "parent": "RUX_object", "attributes": [{"name": "housing_code", "type": "string", "max": 64}]},
  {"name": "SiteGauge", "parent": "RUX_object", "attributes": [
    {"name": "gauge_id", "type": "string", "max": 64}, {"name": "housing", "type": "ref", "class": "SiteHousing"}]}]}
JSON
prep_rux_site() { rm -rf "$QV_DATA"; make_site --site-file rux_site.json; }
RUX_CFG=$'CREATE RUX OBJECTS = SiteMaker\nUPDATE RUX OBJECTS = SiteMaker\n'
row_rux_plain() {
    ARGS=(-m=RUX) CFG=$RUX_CFG PREP=prep_rux_site COUNT=SiteMaker
    DATA=$'!|SiteMaker:maker_id.KEY|SiteMaker:code.KEY|SiteMaker:since.KEY|SiteMaker:note\nM1|5|01-Jan-2020|n1'
}
row_rux_text() {
    ARGS=(-m=RUX) CFG=$RUX_CFG PREP=prep_rux_site COUNT=SiteMaker KEY=SiteMaker:maker_id.KEY BAD=SiteMaker:maker_id
    DATA=$'!|SiteMaker:maker_id.KEY|SiteMaker:maker_id\nM1|M2'
}
row_rux_prop() {
    ARGS=(-m=RUX) CFG=$RUX_CFG PREP=prep_rux_site COUNT=SiteMaker KEY=SiteMaker:maker_id.KEY BAD=SiteMaker:maker_id.PROP
    DATA=$'!|SiteMaker:maker_id.KEY|SiteMaker:maker_id.PROP\nM1|M2'
}
row_rux_number() {
    ARGS=(-m=RUX) CFG=$RUX_CFG PREP=prep_rux_site COUNT=SiteMaker KEY=SiteMaker:code.KEY BAD=SiteMaker:code
    DATA=$'!|SiteMaker:maker_id|SiteMaker:code.KEY|SiteMaker:code\nM1|5|7'
}
row_rux_date() {
    ARGS=(-m=RUX) CFG=$RUX_CFG PREP=prep_rux_site COUNT=SiteMaker KEY=SiteMaker:since.KEY BAD=SiteMaker:since
    DATA=$'!|SiteMaker:maker_id|SiteMaker:since.KEY|SiteMaker:since\nM1|01-Jan-2020|02-Jan-2020'
}
# A nested .CLASS object whose own key column is contradicted: the line and its main object go too.
count_rux_nested() { echo $(($(count_class SiteGauge) + $(count_class SiteHousing))); }
row_rux_nested() {
    ARGS=(-m=RUX) CFG=$'CREATE RUX OBJECTS = SiteGauge,SiteHousing\n' PREP=prep_rux_site COUNT=count_rux_nested
    KEY=SiteHousing:housing_code.KEY BAD=SiteHousing:housing_code
    DATA=$'!|SiteGauge:gauge_id.KEY|SiteGauge:housing.CLASS|SiteHousing:housing_code.KEY|SiteHousing:housing_code\nG-1|SiteHousing|H-1|H-2'
}
# An object made through its create input (BOType), on the RUX example's site.
prep_rux_example() { rm -rf "$QV_DATA"; make_site --site-file "$EX/rux_site.json"; }
row_rux_bo() {
    ARGS=(-m=RUX) CFG=$'CREATE RUX OBJECTS = SiteGauge\n' PREP=prep_rux_example COUNT=SiteGauge
    KEY=SiteGauge:gauge_id.KEY BAD=SiteGauge:gauge_id.PROP
    DATA=$'!|SiteGauge:BOType|SiteGauge:gauge_id.KEY|SiteGauge:gauge_id.PROP\nSiteGauge|G-900|G-901'
}
# The manufacturing and BOM modes on the BOM example's site (its BOM format and view type).
prep_bom_site() { rm -rf "$QV_DATA"; make_site --site-file "$EX/bom_site.json"; }
# Process PR1 and operation OP1, revisions A, on that site.
prep_mfg() {
    prep_bom_site
    printf '!|ProcID|ProcRevID|OpID|OpRevID\nPR1|A|OP1|A\n' > prep_mfg.txt
    run_upload -m=MFG -i=prep_mfg.txt
    expect_rc 0
}
MFG_CFG=$'UPDATE ACTIVITIES = ON\nACTIVITY FORM TYPE = GenericForm\nACTIVITY DATASET TYPE = Text\n'
row_mfg_process_plain() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_bom_site COUNT=MEProcessRevision
    DATA=$'!|ProcID|ProcRevID|ProcName\nPR1|A|Press'
}
row_mfg_process_rev() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_bom_site COUNT=MEProcessRevision KEY=ProcRevID BAD=MEPRREV:item_revision_id
    DATA=$'!|ProcID|ProcRevID|MEPRREV:item_revision_id\nPR1|A|B'
}
row_mfg_process_id() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_bom_site COUNT=MEProcess KEY=ProcID BAD=MEPR:item_id
    DATA=$'!|ProcID|ProcRevID|MEPR:item_id\nPR1|A|PR9'
}
row_mfg_process_next_rev() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_mfg COUNT=MEProcessRevision KEY=ProcRevID BAD=MEPRREV:item_revision_id
    DATA=$'!|ProcID|ProcRevID|MEPRREV:item_revision_id\nPR1|B|C'
}
row_mfg_operation_rev() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_bom_site COUNT=MEOPRevision KEY=OpRevID BAD=MEOPREV:item_revision_id
    DATA=$'!|OpID|OpRevID|MEOPREV:item_revision_id\nOP1|A|B'
}
row_mfg_activity_plain() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_mfg COUNT=MEActivity
    DATA=$'!|OpID|OpRevID|ActName|ActTime\nOP1|A|Mix|2'
}
row_mfg_activity_name() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_mfg COUNT=MEActivity KEY=ActName BAD=ACT:object_name
    DATA=$'!|OpID|OpRevID|ActName|ACT:object_name\nOP1|A|Mix|Stir'
}
row_mfg_activity_form_plain() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_mfg COUNT=GenericForm
    DATA=$'!|OpID|OpRevID|ActName|FormName\nOP1|A|Mix|f1'
}
row_mfg_activity_form_name() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_mfg COUNT=GenericForm KEY=FormName BAD=F:object_name
    DATA=$'!|OpID|OpRevID|ActName|FormName|F:object_name\nOP1|A|Mix|f1|f2'
}
row_mfg_activity_dataset_name() {
    ARGS=(-m=MFG) CFG=$MFG_CFG PREP=prep_mfg COUNT=Dataset KEY=DsetName BAD=DSET:object_name
    DATA=$'!|OpID|OpRevID|ActName|DsetName|DSET:object_name\nOP1|A|Mix|d1|d2'
}
CC_CFG=$'UPDATE CC = OFF\nUPDATE SC = OFF\n'
# Context C1 on that site.
prep_cc() {
    prep_bom_site
    printf '!|CCName\nC1\n' > prep_cc.txt
    run_upload -m=MFG -i=prep_cc.txt
    expect_rc 0
}
row_cc_plain() {
    ARGS=(-m=MFG) CFG=$CC_CFG PREP=prep_bom_site COUNT=CCObject
    DATA=$'!|CCName|CCDesc\nC1|line one'
}
row_cc_name() {
    ARGS=(-m=MFG) CFG=$CC_CFG PREP=prep_bom_site COUNT=CCObject KEY=CCName BAD=CC:object_name
    DATA=$'!|CCName|CC:object_name\nC1|C2'
}
row_cc_type() {
    ARGS=(-m=MFG) CFG=$CC_CFG PREP=prep_bom_site COUNT=CCObject KEY=CCType BAD=CC:object_type
    DATA=$'!|CCName|CCType|CC:object_type\nC1|CCObject|MECollaborationContext'
}
row_cc_new_name() {
    ARGS=(-m=MFG) CFG=$CC_CFG PREP=prep_bom_site COUNT=CCObject KEY=CCName BAD=NewCCName
    DATA=$'!|CCName|NewCCName\nC1|C2'
}
# Structure contexts of every type the rows give.
count_scs() { echo $(($(count_class StructureContext) + $(count_class ProductContext) + $(count_class PlantContext))); }
row_sc_plain() {
    ARGS=(-m=MFG) CFG=$CC_CFG PREP=prep_cc COUNT=count_scs
    DATA=$'!|CCName|SCName|SCType\nC1|S1|ProductContext'
}
row_sc_name() {
    ARGS=(-m=MFG) CFG=$CC_CFG PREP=prep_cc COUNT=count_scs KEY=SCName BAD=SC:object_name
    DATA=$'!|CCName|SCName|SC:object_name\nC1|S1|S2'
}
row_sc_type() {
    ARGS=(-m=MFG) CFG=$CC_CFG PREP=prep_cc COUNT=count_scs KEY=SCType BAD=SC:object_type
    DATA=$'!|CCName|SCName|SCType|SC:object_type\nC1|S1|ProductContext|PlantContext'
}
row_sc_new_name() {
    ARGS=(-m=MFG) CFG=$CC_CFG PREP=prep_cc COUNT=count_scs KEY=SCName BAD=NewSCName
    DATA=$'!|CCName|SCName|NewSCName\nC1|S1|S2'
}
row_cc_form_plain() {
    ARGS=(-m=MFG) CFG=$CC_CFG$'FORM TYPE = GenericForm\n' PREP=prep_bom_site COUNT=GenericForm
    DATA=$'!|CCName|FormName\nC1|cf1'
}
row_cc_form_name() {
    ARGS=(-m=MFG) CFG=$CC_CFG$'FORM TYPE = GenericForm\n' PREP=prep_bom_site COUNT=GenericForm KEY=FormName BAD=F:object_name
    DATA=$'!|CCName|FormName|F:object_name\nC1|cf1|cf2'
}
# Parent VP1/A with its BOM view, for a legacy variant rule line.
prep_variant_parent() {
    prep_bom_site
    printf '!|ParentID|ParentRev|ChildID\nVP1|A|\n' > prep_var.txt
    run_upload -m=BOM -bf=parent_child -i=prep_var.txt -cfg="$EX/bom_variants.cfg"
    expect_rc 0
}
VAR_CFG=$(cat "$EX/bom_variants.cfg")$'\n'
row_optrule_plain() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$VAR_CFG PREP=prep_variant_parent COUNT=VariantRule
    DATA=$'!|ParentID|ParentRev|ChildID|LVarRuleName\nVP1|A||R1'
}
row_optrule_name() {
    ARGS=(-m=BOM -bf=parent_child) CFG=$VAR_CFG PREP=prep_variant_parent COUNT=VariantRule KEY=LVarRuleName
    BAD=OPTRULE:object_name DATA=$'!|ParentID|ParentRev|ChildID|LVarRuleName|OPTRULE:object_name\nVP1|A||R1|R9'
}

# ---- the runs ------------------------------------------------------------------------------------
count_now() {
    if declare -F "$COUNT" >/dev/null; then "$COUNT"; else count_class "$COUNT"; fi
}
ALL_ROWS=$(declare -F | awk '$3 ~ /^row_/ && $3 != "row_defaults" {sub(/^row_/, "", $3); print $3}')
ROWS=${CREATE_FOUND_AGAIN_ROWS:-$ALL_ROWS}
for name in $ROWS; do
    row_defaults
    "row_$name"
    rm -rf "$QV_DATA"
    make_site
    "$PREP"
    printf '%s\n' "$DATA" > "$name.txt"
    printf '%s' "$CFG" > "$name.cfg"
    before=$(count_now)
    for run in 1 2 3; do
        run_upload -i="$name.txt" -cfg="$name.cfg" "${ARGS[@]}"
        now=$(count_now)
        if [ -n "$KEY" ]; then
            [ "$now" -eq "$before" ] || { cat "$name.log" >&2; fail "$name, run $run: $now $COUNT, $before before the first"; }
            expect_in "$name.log" "Key column '$KEY'"
            expect_in "$name.log" "column '$BAD'"
            expect_in "$name.log" "nothing is made!"
            expect_in "$name.log" "Failed: [1]"
            [ "$(grep -cE '^(\([0-9]{4}\)| {6})\[[0-9]{4}\]' "$name.log")" -eq 1 ] ||
                { cat "$name.log" >&2; fail "$name, run $run: not one row for the line"; }
            [ -f "$name.rep" ] || { cat "$name.log" >&2; fail "$name, run $run: no repeat file"; }
            [ "$(tail -n 1 "$name.rep")" = "$(tail -n 1 "$name.txt")" ] ||
                fail "$name, run $run: the repeat file does not end with the line: $(cat "$name.rep")"
        else
            expect_rc 0
            [ "$now" -eq $((before + MADE)) ] || { cat "$name.log" >&2; fail "$name, run $run: $now $COUNT, $before before the first"; }
            [ ! -f "$name.rep" ] || { cat "$name.log" >&2; fail "$name, run $run: a repeat file"; }
        fi
    done
    echo "ok: $name"
done

# ---- lines whose first run finds or makes what the later runs' key would not find ---------------
# (run with no CREATE_FOUND_AGAIN_ROWS only: they are no rows of the table)
if [ -z "${CREATE_FOUND_AGAIN_ROWS:-}" ]; then
    # runs FILE CFG ARGS...: the file three times; after each the summary of the site and of the run
    # in OUT: "<revisions> <contexts> <refused lines>" per run, joined by ";".
    three_runs() {
        local file=$1 cfg=$2 run rep
        shift 2
        OUT=
        for run in 1 2 3; do
            run_upload -i="$file.txt" -cfg="$cfg" "$@"
            expect_rc 0
            rep=0
            [ ! -f "$file.rep" ] || rep=$(grep -vc '^!' "$file.rep")
            OUT="$OUT$(count_class MEProcessRevision) $(count_class CCObject) $rep;"
        done
    }
    # A process line without a revision id makes its item with the default revision; a later run,
    # whose empty id finds no revision without UPDATE LATEST REV, would make the next revision on
    # every run: it is refused, and with UPDATE LATEST REV it works on the latest.
    prep_bom_site
    printf '!|ProcID|ProcRevID|ProcName\nPR1||Press\n' > no_rev.txt
    printf '' > none.cfg
    three_runs no_rev none.cfg -m=MFG
    [ "$OUT" = "1 0 0;1 0 1;1 0 1;" ] || { cat no_rev.log >&2; fail "process line without a revision id: $OUT"; }
    expect_in no_rev.log "Key column 'ProcRevID' searches '', but what the line makes holds 'B'"
    printf 'UPDATE LATEST REV = ON\n' > latest.cfg
    three_runs no_rev latest.cfg -m=MFG
    [ "$OUT" = "1 0 0;1 0 0;1 0 0;" ] || { cat no_rev.log >&2; fail "process line without a revision id, latest: $OUT"; }
    # NewCCName renames the context its name found; once renamed, the name finds nothing, and a
    # context it would make under that name and rename at once is refused: one context stays, C2.
    prep_cc
    printf '!|CCName|NewCCName\nC1|C2\n' > rename_cc.txt
    printf 'UPDATE CC = ON\n' > update_cc.cfg
    three_runs rename_cc update_cc.cfg -m=MFG
    [ "$OUT" = "0 1 0;0 1 1;0 1 1;" ] || { cat rename_cc.log >&2; fail "NewCCName on a found context: $OUT"; }
    dump_has CCObject 'object_name = "C2"' || fail "C1 was not renamed C2"
    echo "ok: lines found on the first run only"
fi
