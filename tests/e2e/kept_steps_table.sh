#!/usr/bin/env bash
# A line keeps its work where its mode lets a step fail and goes on: the step's error is stored (and
# the line copied to the repeat file, as the mode does), but nothing the line asked for is undone.
# One row per shape, each line run three times on one site: after every run the line's values stand,
# what it makes is made once, and the object the failing step met (another site's, a classification
# object the line does not name) is left as it was. The last rows run Save As and Revise lines on a
# site made before revisions recorded the base they were copied from: they copy once and find their
# copy on the runs after. An item's new id stands beside another site's dataset it cannot rename.
# TABLE_ROWS narrows a run down to some rows (and leaves the rename out).
set -euo pipefail
E2E_TAG=kept_steps_table
source "$(dirname "$0")/e2e_common.bash"

# A fresh site (arguments to make_site) for the row.
fresh() {
    rm -rf "$QV_DATA"
    make_site "$@"
}
prep() { run_upload "$@"; expect_rc 0; }
uid_first() { dump "$1" | awk -v c="$1 " 'index($0, c) == 1 && !u {u = $2} END {print u}'; }
remote() { "$QVSITE" set-site "$(uid_first "$1")" RemoteSite >/dev/null; }
items_cfg=$'CREATE ITEMS = ON\nCREATE REVS = ON\n'

# Each row sets ARGS (mode), CFG, HEAD and LINE; REP, for each run, 1 when the mode copies the line
# to the repeat file (one value: every run); KEEP, the classes whose dump the line leaves as it was; MADE, the classes counted (each
# must have the same number of objects after every run); and check, which tells what the line wrote.
row_bv_owner() { # the item's BOM view belongs to another site: the view is left alone
    fresh
    "$QVSITE" user add bob >/dev/null
    printf '%sCREATE BOMS = ON\nVIEW TYPE = view\n' "$items_cfg" > prep.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nP1|A|C1|A|1\n' > prep.txt
    prep -m=BOM -bf=parent_child -i=prep.txt -cfg=prep.cfg
    remote PSBOMView
    ARGS=() CFG=$'UPDATE ITEMS = ON\n' REP=1 KEEP="PSBOMView" MADE="Item ItemRevision PSBOMView"
    HEAD='!|ItemID|RevID|I:object_desc|Owner' LINE='P1|A|newdesc|bob'
    check() { [ "$(attr_of Item P1 object_desc item_id)" = '"newdesc"' ] &&
        [[ "$(attr_of Item P1 owning_user item_id)" == *' User "bob"' ]]; }
}
row_dataset_owner() { # a dataset of the revision belongs to another site: the dataset is left alone
    fresh
    "$QVSITE" user add bob >/dev/null
    printf '%sCREATE DATASET = ON\n' "$items_cfg" > prep.cfg
    printf '!|ItemID|RevID|DsetName|DsetType|DsetDesc\nP1|A|Notes|Text|first\n' > prep.txt
    prep -m=DATASETS -i=prep.txt -cfg=prep.cfg
    remote Dataset
    ARGS=() CFG=$'UPDATE ITEMS = ON\nUPDATE REVS = ON\n' REP=1 KEEP="Dataset" MADE="Item ItemRevision Dataset"
    HEAD='!|ItemID|RevID|I:object_desc|Owner' LINE='P1|A|newdesc|bob'
    check() { [ "$(attr_of Item P1 object_desc item_id)" = '"newdesc"' ]; }
}
row_diff_case() { # the id exists in another letter case: that item is used ("Continuing with this item!")
    fresh
    printf '%sUPDATE ITEMS = ON\n' "$items_cfg" > prep.cfg
    printf '!|ItemID|RevID|I:object_desc\nABC|A|first\n' > prep.txt
    prep -i=prep.txt -cfg=prep.cfg
    ARGS=() CFG="$(cat prep.cfg)" REP=1 KEEP="" MADE="Item ItemRevision"
    HEAD='!|ItemID|RevID|I:object_desc' LINE='abc|A|second'
    check() { [ "$(attr_of Item ABC object_desc item_id)" = '"second"' ]; }
}
row_remote_form() { # UPDATE REMOTE OBJECTS, the revision's master form another site's: the form is left alone
    fresh
    printf '%s' "$items_cfg" > prep.cfg
    printf '!|ItemID|RevID|I:object_desc\nP1|A|first\n' > prep.txt
    prep -i=prep.txt -cfg=prep.cfg
    remote ItemRevisionMaster
    ARGS=() CFG=$'UPDATE ITEMS = ON\nUPDATE REVS = ON\nUPDATE REMOTE OBJECTS = ON\n' REP=1
    KEEP="ItemRevisionMaster" MADE="Item ItemRevision ItemRevisionMaster"
    HEAD='!|ItemID|RevID|I:object_desc' LINE='P1|A|second'
    check() { [ "$(attr_of Item P1 object_desc item_id)" = '"second"' ]; }
}
row_all_txos() { # ALL TXOS, one of the item's two TXOs without the attribute: the other is updated
    fresh
    printf '%sVEXORIN UPDATE TXO = OFF\n' "$items_cfg" > prep.cfg
    printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:1001\nVX|A|100100|25\n' > prep.txt
    prep -m=VEXORIN -i=prep.txt -cfg=prep.cfg
    printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:2001\nVX|A|100200|7\n' > prep.txt
    prep -m=VEXORIN -i=prep.txt -cfg=prep.cfg
    ARGS=(-m=VEXORIN) CFG=$'VEXORIN UPDATE TXO OPTION = ALL TXOS\n' REP=1 KEEP="" MADE="Item TaxoObject"
    HEAD='!|ItemID|RevID|TaxoClassID|TaxoAttr:1001' LINE='VX|A|100100|30'
    check() { dump_has TaxoObject 'attr_values = ["30"]' && dump_has TaxoObject 'attr_values = ["7"]' &&
        ! dump_has TaxoObject 'attr_values = ["25"]'; }
}
row_rux_mand() { # .RUX beside .MAND on a new item: the value goes into its create input
    printf '{"classes": [{"name": "Item", "attributes": [{"name": "code", "type": "string", "max": 32}]}]}' > code.json
    fresh --site-file code.json
    ARGS=() CFG="$items_cfg" REP="1 0 0" KEEP="" MADE="Item ItemRevision"
    HEAD='!|ItemID|RevID|I:code.RUX.MAND' LINE='N1|A|x1'
    check() { [ "$(attr_of Item N1 code item_id)" = '"x1"' ]; }
}
# A site made by a build before revisions recorded their base: the definitions without that attribute.
old_site() {
    mkdir -p old_defs
    cp "$NUV_SOURCE_DIR"/platform/site/*.json old_defs/
    sed -i '/"name": "copied_from"/d; s/\("name": "participants".*"list": true}\),$/\1/' old_defs/builtin.json
    rm -rf "$QV_DATA"
    QV_SITE_DEFINITION_DIR="$WORK/old_defs" make_site
    printf '%sUPDATE ITEMS = ON\nUPDATE REVS = ON\n' "$items_cfg" > prep.cfg
    printf '!|ItemID|RevID|Name\nW1|A|w1\nW2|A|w2\n' > prep.txt
    prep -i=prep.txt -cfg=prep.cfg
    ! dump ItemRevision | grep_all -q copied_from || fail "the old site's revisions record their base"
    ARGS=() CFG="$(cat prep.cfg)" REP=0 KEEP="" MADE="Item ItemRevision"
}
row_old_saveas() {
    old_site
    HEAD='!|ItemID|RevID|NewItemID|NewRevID|R:object_desc' LINE='W1|A|S1|A|copied'
    check() { [ "$(attr_of Item S1 object_name item_id)" = '"w1"' ] && dump_has ItemRevision 'object_desc = "copied"'; }
}
row_old_revise() {
    old_site
    HEAD='!|ItemID|RevID|NewItemID|NewRevID|R:object_desc' LINE='W2|A||B|revised'
    check() { dump_has ItemRevision 'item_revision_id = "B"' && dump_has ItemRevision 'object_desc = "revised"'; }
}

census() { local c; for c in $MADE; do printf '%s=%s ' "$c" "$(count_class "$c")"; done; }
kept() { local c; for c in $KEEP; do dump "$c"; done; }

run_row() {
    local row=$1 run before_kept made rep
    "row_$row"
    read -ra rep <<<"$REP"
    printf '%s\n' "$CFG" > row.cfg
    printf '%s\n%s\n' "$HEAD" "$LINE" > line.txt
    before_kept=$(kept)
    made=""
    for run in 1 2 3; do
        run_upload "${ARGS[@]}" -i=line.txt -cfg=row.cfg
        expect_rc 0
        check || { cat line.log >&2; fail "$row, run $run: the line's values do not stand"; }
        if [ "${rep[$((run - 1))]:-${rep[0]}}" = 1 ]; then
            expect_rep line.rep line.txt
        else
            [ ! -f line.rep ] || { cat line.log >&2; fail "$row, run $run: the line went to the repeat file"; }
        fi
        [ "$(kept)" = "$before_kept" ] || { kept >&2; fail "$row, run $run: an object the line met changed"; }
        [ -n "$made" ] || made=$(census)
        [ "$(census)" = "$made" ] || fail "$row, run $run: made again: $(census), after run 1: $made"
    done
    echo "ok: $row"
}

for row in ${TABLE_ROWS:-bv_owner dataset_owner diff_case remote_form all_txos rux_mand old_saveas old_revise}; do
    run_row "$row"
done

# A new item id (-v): another site's dataset of the revision keeps its name, the item takes its new id.
if [ -z "${TABLE_ROWS:-}" ]; then
    row_dataset_owner
    printf 'CREATE ITEMS = OFF\nCREATE REVS = OFF\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > rename.cfg
    printf '!|ItemID|RevID|NewItemID\nP1|A|P2\n' > rename.txt
    before_kept=$(dump Dataset)
    run_upload -v -i=rename.txt -cfg=rename.cfg
    expect_rc 0
    expect_in rename.log "OWNING SITE = 'RemoteSite'"
    [ "$(attr_of Item P2 item_id item_id)" = '"P2"' ] && [ -z "$(attr_of Item P1 item_id item_id)" ] ||
        { cat rename.log >&2; fail "rename: the item's new id does not stand"; }
    [ "$(dump Dataset)" = "$before_kept" ] || { dump Dataset >&2; fail "rename: the remote dataset changed"; }
    echo "ok: rename"
fi
