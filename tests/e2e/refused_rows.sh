#!/usr/bin/env bash
# The one row of a refused line, word for word: the failure's words follow the row's words of no
# change as the refusal finds them (written before the refused step began or since), without the
# words of the changes the line undid; what the reader said of the line as read (values beyond the
# header's columns) stays with it; the row stands where the line's first row stood, not under rows
# that are gone, and the lines after it are indented as in the run without it; a line whose item
# id was generated names no id, since it gave the id back for the next line.
set -euo pipefail
E2E_TAG=refused_rows
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
  {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]},
  {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]},
  {"name": "MEActivity", "attributes": [{"name": "a_whole", "type": "int"}]},
  {"name": "Identifier", "attributes": [{"name": "i_whole", "type": "int"}]},
  {"name": "IdentifierRev", "attributes": [{"name": "ir_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json

# ran NAME ARGS...: NAME.txt run with ARGS, exit code 0
ran() {
    local name=$1
    shift
    run_upload -i="$name.txt" "$@"
    expect_rc 0
}

# 1. Identifiers: a found identifier's supplemental id update refused keeps "FOUND IDENTIFIER", which
#    the step wrote before the refused update began; an alternate id without the line's supplemental
#    id keeps "IDENTIFIER REV NOT FOUND" before its failed update. The refused line with a value more
#    than the header has columns keeps the reader's warning, under its row and in the totals. The
#    identifier rows of the good lines after it stand one level in, as in the run without it.
cp "$EX"/identifiers.cfg id.cfg
printf '!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName\nR1|A|SUP-1|01|Bolt\nR2|A|SUP-2|01|Nut\n' > id_prep.txt
ran id_prep -m=IDENTIFIERS -cfg=id.cfg
printf 'ALTERNATE ID CONTEXT = Supplier\nUPDATE IDENTIFIERS = OFF\nUPDATE AKAX REVS = ON\n' > id_rev.cfg
cat > id_rev.txt <<'DATA'
!|ItemID|RevID|AlternateID|AlternateRevID|IDENTIFIER_REV:ir_whole
R1|A|SUP-1|01|nan|extra
R1|A|SUP-1|01|5
R2|A|SUP-2|01|x
R2|A|SUP-2|01|6
DATA
ran id_rev -m=IDENTIFIERS -cfg=id_rev.cfg
rows_are id_rev.log \
    '\(0002\)\[0001\] Identifier +SUP-1 - 01 +FOUND IDENTIFIER, FAILED UPDATE AKAX REV -  \(Errno 1\) \(Warning 1\)' \
    '\(0003\)\[0002\] ItemRevision +R1 / A +ITEM FOUND, REV FOUND +- \(Current SeqID 1\)' \
    ' {6}\[0003\]   Identifier +SUP-1 - 01 +FOUND IDENTIFIER, UPDATED AKAX REV  - ' \
    '\(0004\)\[0004\] Identifier +SUP-2 - 01 +FOUND IDENTIFIER, FAILED UPDATE AKAX REV -  \(Errno 2\)' \
    '\(0005\)\[0005\] ItemRevision +R2 / A +ITEM FOUND, REV FOUND +- \(Current SeqID 1\)' \
    ' {6}\[0006\]   Identifier +SUP-2 - 01 +FOUND IDENTIFIER, UPDATED AKAX REV  - '
expect_in id_rev.log "	WARNING (1): [2] Line has 1 value(s) more than the header has columns, not used: 'extra'"
expect_in id_rev.log "Finished with [1] warnings(s)!"
expect_in id_rev.log "Identifier Revs  UPDATED          - Successfully: [2], 	Failed: [2]"
expect_rep id_rev.rep <(sed -n '1,2p;4p' id_rev.txt)
printf 'ALTERNATE ID CONTEXT = Supplier\nUPDATE IDENTIFIERS = ON\nCREATE AKAX REVS = OFF\n' > id_alt.cfg
printf '!|ItemID|RevID|AlternateID|AlternateRevID|IDENTIFIER:i_whole\nR1|A|SUP-1|02|nan\n' > id_alt.txt
ran id_alt -m=IDENTIFIERS -cfg=id_alt.cfg
rows_are id_alt.log \
    '\(0002\)\[0001\] Identifier +SUP-1 - 02 +IDENTIFIER REV NOT FOUND, FAILED UPDATE IDENTIFIER -  \(Errno 1\)'
expect_in id_alt.log "Identifiers      UPDATED          - Successfully: [0], 	Failed: [1]"

# 2. BOM: a substitute whose revision is not found, written after the occurrence's update began,
#    then its quantity refused: the row keeps "SUBST REV NOT FOUND", and stands where the line's
#    first row (its parent's, undone) stood.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom_create.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nBP1|A|BC1|A|1\nBP1|A|BC2|A|1\n' > bom_prep.txt
ran bom_prep -m=BOM -bf=parent_child -cfg=bom_create.cfg
printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nVIEW TYPE = view\n' > bom_update.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|SubstChildID|SubstChildRev|Qty\nBP1|A|BC1|A|BC2|Z|nan\n' > bom_subst.txt
ran bom_subst -m=BOM -bf=parent_child -cfg=bom_update.cfg
rows_are bom_subst.log \
    '\(0002\)\[0001\] ItemRevision +BC1/A +SUBST REV NOT FOUND, OCCURRENCE UPDATE Failed -  \(Errno 2\)'
expect_in bom_subst.log "Occs             UPDATED          - Successfully: [0], 	Failed: [1]"

# 3. Folders: an item line whose new folder's value is refused reads the folder's failed creation,
#    and no failed insert: "INSERT Failed" is the FOLDER_INSERT line's own failure.
printf 'TOP FOLDER = Shelf\nCREATE ITEMS = ON\nCREATE REVS = ON\n' > fl.cfg
printf '!|ItemID|RevID|Folder|FL:f_whole\nFI1|A|Nuts|abc\n' > fl_item.txt
ran fl_item -cfg=fl.cfg
rows_are fl_item.log "\(0002\)\[0001\] Item +FI1 +- REV 'A', FOLDER CREATE FAILED \(Errno 1\)"
expect_in fl_item.log "Folders          CREATED          - Successfully: [0], 	Failed: [1]"

# 4. AUTO GENERATE ITEM ID: the refused line gives its id back and the next line takes it, so the
#    refused row names the generated id's place, as the id's row does ("AUTO: id / rev"), and no id.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nAUTO GENERATE ITEM ID = ON\n' > auto.cfg
printf '!|ItemID|RevID|Name|I:n_whole\n|A|one|1\n|A|two|x\n|A|three|3\n' > auto.txt
ran auto -cfg=auto.cfg
rows_are auto.log \
    "\(0002\)\[0001\] Item +AUTO: 000001 / A +ITEM CREATED +- REV 'A'" \
    ' {6}\[0002\]   ItemRevision +000001 / A +- ' \
    "\(0003\)\[0003\] \(Item\) +AUTO: / A +ITEM CREATE FAILED +- REV 'A' \(Errno 1\)" \
    "\(0004\)\[0004\] Item +AUTO: 000002 / A +ITEM CREATED +- REV 'A'" \
    ' {6}\[0005\]   ItemRevision +000002 / A +- '
[ "$(cat auto_new_ids.log)" = "$(printf '000001\n000002')" ] || fail "new ids log: $(cat auto_new_ids.log)"

# 5. The indent: a refused dataset line's row and a refused MFG activity line's row stand where the
#    line's first row stood (the item's, the process's), not under the rows undone; the good lines
#    after them are indented as without them, and run as in the file without the refused line: the
#    MFG line after it takes the process and operation of the line before it ("SAME PROCESS/REV",
#    the operation's row cleared).
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE DATASET = ON\n' > ds.cfg
printf '!|ItemID|RevID|DsetName|DsetType|DSET:ds_whole\nD1|A|S1|Text|1\nD2|A|S2|Text|x\nD3|A|S3|Text|3\n' > ds.txt
ran ds -m=DATASETS -cfg=ds.cfg
rows_are ds.log \
    "\(0002\)\[0001\] Item +D1 +ITEM CREATED +- REV 'A'" \
    ' {6}\[0002\]   ItemRevision +D1 / A +- ' \
    ' {6}\[0003\]     Text +S1 +CREATED +- ' \
    '\(0003\)\[0004\] Text +S2 +CREATE Failed +-  \(Errno 1\)' \
    "\(0004\)\[0005\] Item +D3 +ITEM CREATED +- REV 'A'" \
    ' {6}\[0006\]   ItemRevision +D3 / A +- ' \
    ' {6}\[0007\]     Text +S3 +CREATED +- '
printf 'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > mfg.cfg
printf '!~ProcID~ProcRevID~OpID~OpRevID~ActName~ACT:a_whole\nQ1~A~QO1~A~Ac1~1\nQ1~A~QO1~A~Ac2~x\nQ1~A~QO1~A~Ac3~3\n' > mfg.txt
ran mfg -m=MFG -bf=parent_child -cfg=mfg.cfg
rows_are mfg.log \
    '\(0002\)\[0001\] MEProcess +Q1 / A +PROCESS CREATED +- ' \
    ' {6}\[0002\]   MEOP +QO1 / A +OP CREATED +- ' \
    ' {6}\[0003\]   MEActivity +Ac1 +CREATED, INSERTED +- ' \
    ' {6}\[0004\]   MEProcessRevision +Q1 / A +ITEM FOUND, REV FOUND +- \(Current SeqID 1\), view' \
    ' {6}\[0005\]   MEOPRevision +QO1 / A +ITEM FOUND, REV FOUND, ADD OCCURRENCE - \(Current SeqID 1\), view' \
    '\(0003\)\[0006\] MEActivity +Ac2 +CREATE FAILED +-  \(Errno 1\)' \
    '\(0004\)\[0007\] MEProcess +Q1 / A +SAME PROCESS/REV +- ' \
    ' {6}\[0008\]   MEActivity +Ac3 +CREATED, INSERTED +- ' \
    ' {6}\[0009\]   MEProcessRevision +Q1 / A +ITEM FOUND, REV FOUND +- \(Current SeqID 1\), view' \
    ' {6}\[0010\]   MEOPRevision +QO1/A +OCCURRENCE UPDATED +- '

# ---- Words of no change after the refused write, and changes the undo took back ----------------
# 6. The refused row is its step's row as written for that failure, less the words of the changes the
#    line undid: a word of no change the row gets after the refused write stays (a found folder whose
#    update is refused still goes to its parent, which holds it), and no change undone is claimed (a
#    release of a dataset or form that is gone, form references still on the dataset). On a site of
#    its own; a case: name;mode;options;file (\n between lines);its row;the site check after it.
items_site=$QV_DATA
export QV_DATA="$WORK/words_site"
cat > words_site.json <<'JSON'
{"classes": [
  {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]},
  {"name": "GenericForm", "attributes": [{"name": "g_whole", "type": "int"}]}]}
JSON
make_site --site-file words_site.json
printf '!|FolderPath\nA/B/C\n' > words_folders.txt
printf 'TOP FOLDER = Shelf\n' > words_folders.cfg
ran words_folders -m=FOLDERS -cfg=words_folders.cfg
printf '!|DsetName|DsetType|FormRef|FormName|F:g_whole\nWF|Text|Text|Sheet1|1\nWF|Text|Text|Sheet2|2\n' > words_refs.txt
printf 'CREATE DATASET = ON\nUPDATE DATASET = ON\nUPDATE FORM REF NAME = ADD REF\nFORM TYPE = GenericForm\n' > words_refs.cfg
ran words_refs -m=DATASETS -cfg=words_refs.cfg
# site checks: the folder C once, filed in B, not updated; no object named NAME of CLASS; the
# dataset WF's references as before
folder_c_kept() {
    [ "$(dump_lines Folder 'object_name = "C"')" = 1 ] && dump_has Folder 'Folder "C"' &&
        [ "$(attr_of Folder C f_whole)" = null ]
}
none_named() { [ "$(dump_lines "$1" "object_name = \"$2\"")" = 0 ]; }
refs_kept() { [ "$(attr_of Dataset WF ref_objects | grep -o 'GenericForm "Sheet[0-9]"' | paste -sd,)" = 'GenericForm "Sheet1",GenericForm "Sheet2"' ]; }
while IFS=';' read -r name mode opts data row check; do
    printf '%b' "$opts" > "w_$name.cfg"
    printf '%b\n' "$data" > "w_$name.txt"
    ran "w_$name" -m="$mode" -cfg="w_$name.cfg"
    rows_are "w_$name.log" "$row"
    expect_rep "w_$name.rep" "w_$name.txt"
    eval "$check" || { dump Folder; dump Dataset; fail "$name: the site after the refused line"; }
done <<'CASES'
folder_last;FOLDERS;TOP FOLDER = Shelf\nFOLDER UPDATE = ON\nFOLDER PATH UPDATE OPTION = LAST\n;!|FolderPath|FL:f_whole\nA/B/C|x;\(0002\)\[0001\] Folder +C +FOLDER UPDATE FAILED +- Already Attached \(Errno 1\);folder_c_kept
dataset_released;DATASETS;CREATE DATASET = ON\n;!|DsetName|DsetType|Status|Folder|FL:f_whole\nDs1|Text|Released|Fd1|x;\(0002\)\[0001\] Text +Ds1 +- FOLDER CREATE FAILED \(Errno 1\);none_named Dataset Ds1 && none_named Folder Fd1
form_released;FORMS;FORM TYPE = GenericForm\n;!|FormName|Status|Folder|FL:f_whole\nFm1|Released|Fd2|x;\(0002\)\[0001\] GenericForm +- FOLDER CREATE FAILED \(Errno 1\);none_named GenericForm Fm1 && none_named Folder Fd2
form_refs;DATASETS;CREATE DATASET = ON\nUPDATE DATASET = ON\nUPDATE FORM REF NAME = REPLACE REF\nFORM TYPE = GenericForm\n;!|DsetName|DsetType|FormRef|FormName|F:g_whole\nWF|Text|Text|Sheet3|x;\(0002\)\[0001\] Text +Sheet3 +FORM CREATE Failed +- \(GenericForm\) \(Errno 1\);refs_kept && none_named GenericForm Sheet3
CASES

export QV_DATA=$items_site
# ---- items: the item's and the revision's rows, with and without -v ----------------------------
# line_rows LOG N: the report rows of data line N of LOG (its first row and the rows under it).
line_rows() {
    local head row on=0
    head=$(printf '(%04d)' "$2")
    while IFS= read -r row; do
        case $row in "("*) if [ "${row:0:6}" = "$head" ]; then on=1; else on=0; fi ;; esac
        if [ $on = 1 ]; then printf '%s\n' "$row"; fi
    done < <(sed -n '/^====/,/total lines read/p' "$1" | grep -E '^(\([0-9]{4}\)| {6})\[[0-9]{4}\]' || true)
}
# 6. A value of the item master form (IM:) or the revision master form (RM:) refused: the line's one
#    row is the item's or the revision's, with the words of no change that the line's flow put in
#    it ("ITEM FOUND", "REV FOUND", "SAME ITEM AND REV"), also under -v, where the item's and the
#    revision's own rows were written before the master form's value was read: those rows go with
#    the line, their words stay in its one row. A line with no revision id whose item id was
#    generated names the id's place as the line gave it ("AUTO:"), not with the default revision.
#    Each case: NAME CFG ARGS LINE ROW, the data line LINE of NAME.txt run with CFG (and ARGS) has
#    the one row ROW (an extended expression for the whole row).
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > it_prep.cfg
printf '!|ItemID|RevID\nW1|A\nW2|A\n' > it_prep.txt
ran it_prep -cfg=it_prep.cfg
printf 'UPDATE ITEMS = ON\nUPDATE REVS = ON\n' > it_upd.cfg
printf 'UPDATE ITEMS = ON\nUPDATE REVS = ON\nALLOW REPEAT ITEM AND REV LINES = ON\n' > it_rep.cfg
printf '!|ItemID|RevID|Name|IM:release_date\nW1|A|n1|notadate\nW2|A|n2|01-Mar-2031 10:00\n' > it_im.txt
printf '!|ItemID|RevID|RM:release_date\nW1|A|notadate\nW2|A|01-Mar-2031 10:00\n' > it_rm.txt
printf '!|ItemID|RevID|Name|IM:release_date\nW1|A|n1|01-Mar-2031 10:00\nW1|A|n1|notadate\nW1|A|n1|02-Mar-2031 10:00\n' \
    > it_im_rep.txt
printf '!|ItemID|RevID|RM:release_date\nW1|A|01-Mar-2031 10:00\nW1|A|notadate\nW1|A|02-Mar-2031 10:00\n' > it_rm_rep.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nAUTO GENERATE ITEM ID = ON\n' > it_auto.cfg
printf '!|ItemID|RevID|Name|I:n_whole\n||a1|1\n||a2|zz\n||a3|3\n' > it_auto.txt
while IFS='#' read -r name cfg args line row; do
    [ -n "$name" ] || continue
    cp "$name.txt" it_case.txt
    # shellcheck disable=SC2086 # ARGS: no option or one
    ran it_case -cfg="$cfg" $args
    got=$(line_rows it_case.log "$line")
    [ "$(grep -c . <<<"$got")" -eq 1 ] && grep -Eqx -- "$row" <<<"$got" ||
        { cat it_case.log >&2; fail "$name $args: line $line's rows are not '$row': '$got'"; }
done <<'CASES'
it_im#it_upd.cfg##2#\(0002\)\[0001\] Item +W1 +ITEM FOUND, ITEM UPDATE Failed +-  \(Errno 8\)
it_im#it_upd.cfg#-v#2#\(0002\)\[0001\] Item +W1 +ITEM FOUND, ITEM UPDATE Failed +-  \(Errno 8\)
it_rm#it_upd.cfg##2#\(0002\)\[0001\] ItemRevision +W1 / A +REV FOUND, REV UPDATE Failed - \(Current SeqID 1\) \(Errno 4\)
it_rm#it_upd.cfg#-v#2#\(0002\)\[0001\] ItemRevision +W1 / A +REV FOUND, REV UPDATE FAILED +- \(Current SeqID 1\) \(Errno 4\)
it_im_rep#it_rep.cfg##3#\(0003\)\[0003\] ItemRevision +W1 / A +SAME ITEM AND REV, ITEM UPDATE Failed +-  \(Errno 8\)
it_im_rep#it_rep.cfg#-v#3#\(0003\)\[0007\] ItemRevision +W1 / A +SAME ITEM AND REV, ITEM UPDATE Failed +-  \(Errno 8\)
it_rm_rep#it_rep.cfg##3#\(0003\)\[0003\] ItemRevision +W1 / A +REV UPDATE Failed +-  \(Errno 4\)
it_rm_rep#it_rep.cfg#-v#3#\(0003\)\[0005\] ItemRevision +W1 / A +REV UPDATE FAILED +-  \(Errno 4\)
it_auto#it_auto.cfg##3#\(0003\)\[0003\] \(Item\) +AUTO: +ITEM \(A\) CREATE FAILED +-  \(Errno 1\)
it_auto#it_auto.cfg#-v#3#\(0003\)\[0005\] \(Item\) +AUTO: +ITEM \(A\) CREATE FAILED +-  \(Errno 1\)
CASES
echo PASS
