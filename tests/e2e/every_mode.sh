#!/usr/bin/env bash
# Every mode does its work: each mode word that "nuv_data_upload -h" lists, and each help group
# (which is a mode word too), runs a small example against a fresh site; the object the example
# should make or change must be there and the log must not say that the mode is missing from
# this build. A mode word of the help that has no row here fails the test, so a new mode brings
# its row along.
#
# PENDING_MODES names rows whose subsystem may still be a stand-in on a branch: for them the run
# is made and reported, but a missing object does not fail the test (empty: every mode is built). EXTRA_WORDS names rows that are no mode word of their own: the BOM variant
# options run under the mode word bom.
set -euo pipefail
E2E_TAG=every_mode
source "$(dirname "$0")/e2e_common.bash"
PENDING_MODES=""
EXTRA_WORDS="bom_variants"

# The site file of a row; the others get the example classes of the persistent-object mode.
declare -A SITE_FILE=([bom_variants]=bom_site.json)
fresh_site() { # $1 = row name; a site of its own
    export QV_DATA="$WORK/site_$1"
    mkdir -p "$WORK/row_$1"
    cd "$WORK/row_$1"
    "$QVSITE" init --site-file "$NUV_SOURCE_DIR/examples/${SITE_FILE[$1]:-rux_site.json}" >/dev/null
}
items() { # item ids: each with revision A
    { echo '!|ItemID|RevID|Name'; for i in "$@"; do echo "$i|A|Part $i"; done; } > items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
    run_upload -i=items.txt -cfg=items.cfg
    expect_rc 0
}

# One function per mode word: makes its example, runs the mode, checks the site.
row_items() {
    items EM-1
    dump_has Item 'item_id = "EM-1"'
}
row_bom() {
    items EM-1 EM-2
    printf 'CREATE BOMS = ON\nUPDATE BOMS = ON\n' > m.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nEM-1|A|EM-2|A|2\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg -bf=parent_child
    dump_has PSOccurrence 'Item "EM-2"' || dump_has PSOccurrence 'ItemRevision "Part EM-2"' || dump_has PSOccurrence 'EM-2'
}
row_bom_variants() {
    cp "$NUV_SOURCE_DIR/examples/bom_variants.cfg" "$NUV_SOURCE_DIR/examples/bom_variants.txt" .
    run_upload -m=BOM -i=bom_variants.txt -cfg=bom_variants.cfg
    dump_has VariantOption '"colour"'
}
row_forms() {
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\nRELATION NAME = ORDA_specification\nUPDATE FORMS = ON\n' > m.cfg
    printf '!|ItemID|RevID|FormName|FormDesc\nEM-1|A|Test report|Bench results\n' > m.txt
    if [ "$1" = update_forms ]; then
        run_upload -m=FORMS -i=m.txt -cfg=m.cfg
        expect_rc 0
        sed -i 's/Bench results/Bench results, checked/' m.txt
    fi
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    if [ "$1" = update_forms ]; then dump_has GenericForm 'object_desc = "Bench results, checked"'; else dump_has GenericForm 'object_name = "Test report"'; fi
}
row_relations() {
    items EM-1 EM-2
    printf 'RELATION NAME = ORDA_custom\n' > m.cfg
    printf '!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:note\nEM-1|A|EM-2|A|fits\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    dump_has ORDA_custom 'note = "fits"'
}
row_folder_create() {
    printf 'TOP FOLDER = Archive\n' > m.cfg
    printf '!|Folder|FolderDesc\n2026/Q1|First quarter\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    dump_has Folder 'object_desc = "First quarter"'
}
row_folder_insert() {
    items EM-1
    printf 'TOP FOLDER = Archive\n' > m.cfg
    printf '!|Folder\n2026/Q1\n' > f.txt
    run_upload -m=FOLDER_CREATE -i=f.txt -cfg=m.cfg
    printf '!|ItemID|Folder\nEM-1|Archive/2026/Q1\n' > m.txt
    run_upload -m="$1" -i=m.txt
    dump_has Folder 'Item "Part EM-1"'
}
row_folders() {
    items EM-1
    printf 'TOP FOLDER = Imports\n' > m.cfg
    printf '!|FolderPath|ItemID\nParts/Mechanical|EM-1\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    dump_has Folder 'Item "Part EM-1"'
}
row_datasets() {
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE DATASET = ON\n' > m.cfg
    printf '!|ItemID|RevID|DsetName|DsetType|DsetDesc\nEM-1|A|Assembly notes|Text|How to assemble\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    dump_has Dataset 'object_desc = "How to assemble"'
}
row_projects() {
    printf 'CREATE PROJECTS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\n' > m.cfg
    printf '!|ProjID|ProjName|ItemID|RevID\nALPHA|Alpha|EM-1|A\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    dump_has Project 'project_id = "ALPHA"'
}
row_vexorin() {
    items EM-1
    cp "$NUV_SOURCE_DIR/examples/vexorin.cfg" m.cfg
    printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:1001|TaxoAttr:1002\nEM-1|A|100100|25|steel\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    dump_has TaxoObject '"steel"'
}
row_identifiers() {
    items EM-1
    cp "$NUV_SOURCE_DIR/examples/identifiers.cfg" m.cfg
    printf '!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName\nEM-1|A|SUP-1|01|Bolt\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    dump_has Identifier 'idfr_id = "SUP-1"'
}
row_mfg() {
    items EM-1
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > m.cfg
    printf '!|ItemID|RevID|CCName\nEM-1|A|CC-1\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg -bf=parent_child
    dump_has CCObject '"CC-1"'
}
row_workflow() {
    items EM-1
    printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\n' > m.cfg
    printf '!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFInitiate\nECO-1|Change|EM-1|A|TARGET|YES\n' > m.txt
    run_upload -m="$1" -i=m.txt -cfg=m.cfg
    dump_has Job 'object_name = "ECO-1"'
}
row_rux() {
    cp "$NUV_SOURCE_DIR/examples/rux.cfg" "$NUV_SOURCE_DIR/examples/rux.txt" .
    run_upload -m="$1" -i=rux.txt -cfg=rux.cfg
    dump_has SiteGauge 'gauge_id = "G-100"'
}

# mode word -> row function
declare -A ROWS=(
    [items]=row_items [bom]=row_bom [bom_add]=row_bom [bom_variants]=row_bom_variants
    [forms]=row_forms [create_forms]=row_forms [update_forms]=row_forms
    [relations]=row_relations [folder_create]=row_folder_create [folder_insert]=row_folder_insert
    [folders]=row_folders [datasets]=row_datasets [projects]=row_projects [vexorin]=row_vexorin
    [identifiers]=row_identifiers [mfg]=row_mfg [workflow]=row_workflow [rux]=row_rux
)

# The mode words of the help: the list of modes and the help groups.
"$UPLOAD" -h > help.txt 2>&1 || true
"$UPLOAD" -h=NO_SUCH_GROUP > groups.txt 2>&1 || true
modes=$(awk '/The available modes are/{f=1; next} f && /^ *$/{if (n) exit; next} f {n=1; print}' help.txt | sed 's/(.*)//' | tr '|' '\n' |
    awk 'NF {print tolower($1)}')
groups=$(awk '/Try one of the following/{f=1; next} f && NF {print tolower($1)}' groups.txt)
[ -n "$modes" ] && [ -n "$groups" ] || fail "no mode words found in the help"
words=$(printf '%s\n%s\n%s\n' "$modes" "$groups" "$EXTRA_WORDS" | awk NF | sort -u)

failed=""
for word in $words; do
    row=${ROWS[$word]:-}
    [ -n "$row" ] || { failed="$failed $word(no row)"; continue; }
    ( fresh_site "$word"
      ok=0
      "$row" "$word" && ok=1
      log=$(ls -t ./*.log 2>/dev/null | sed -n 1p)
      if cat out.txt "${log:-/dev/null}" | grep_all -qi "not available in this build"; then ok=0; fi
      [ "$ok" = 1 ] ) && { echo "mode $word: ok"; continue; }
    if [[ "$PENDING_MODES" == *" $word "* ]]; then
        echo "mode $word: pending (not yet built here)"
    else
        failed="$failed $word"
    fi
done
[ -z "$failed" ] || fail "modes not doing their work:$failed"
echo "every_mode: ok"
