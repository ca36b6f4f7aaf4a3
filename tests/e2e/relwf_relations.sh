#!/usr/bin/env bash
# Relations mode end to end: the examples after the item example, the same files again, failing
# lines in the repeat file, uid lines, report mode, and a parent owned by another site.
set -euo pipefail
E2E_TAG=relations
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
items_example_site
cp "$EX"/relations* .
# The relation type the example's options name (RELATION NAME).
REL_TYPE=$(sed -n 's/^RELATION NAME = //p' relations.cfg)
[ -n "$REL_TYPE" ] || fail "relations.cfg names no relation type"

# The relations of one type, as "primary -> secondary" lines (names, revision ids not shown).
relations_of() {
    dump "$1" | awk -v t="\"$2\"" '
        $1=="primary_object" {p=$3" "$4" "$5} $1=="secondary_object" {s=$3" "$4" "$5}
        $1=="relation_type" && $5==t {print p" -> "s}'
}
# The contents line of a user's Home folder; a user without one fails the test.
home_contents() {
    local c
    c=$(dump Folder | awk -v u="\"$1\"" '/^Folder /{f=0} $1=="object_name" && $3=="\"Home\"" {f=1}
        f && $1=="owning_user" {o=$5} f && o==u && $1=="contents" {print}')
    [ -n "$c" ] || fail "no Home folder of $1"
    printf '%s\n' "$c"
}
uid_of_rev() {  # uid of the revision ITEM/REV
    local item
    item=$(dump Item | awk -v id="\"$1\"" '/^Item /{u=$2} $1=="item_id" && $3==id {print u}')
    dump ItemRevision | awk -v r="\"$2\"" -v i="$item" '
        /^ItemRevision /{u=$2; rev=""} $1=="item_revision_id" {rev=$3} $1=="items_tag" && $3==i && rev==r {print u}'
}

# 1. The examples: a paste, a relation with a note from a colon column, a folder parent, a move.
run_upload -m=RELATIONS -i=relations.txt -cfg=relations.cfg
expect_rc 0
expect_in relations.log "RELATION PASTED"
expect_in relations.log "Relations        PASTED           - Successfully: [2]"
dump_has ORDA_custom 'note = "Cover fits the stiffer frame"' || fail "relation note not set"
[ "$(relations_of OrdaRelation "$REL_TYPE" | wc -l)" = 1 ] || fail "expected one relation of $REL_TYPE"

run_upload -m=RELATIONS -i=relations_folder.txt -cfg=relations.cfg
expect_in relations_folder.log "PASTED TO FOLDER"
home_contents alice | grep_all -qF 'ItemRevision "Frame"' || fail "revision not in alice's Home folder"

# 2. The same files again: nothing made twice.
run_upload -m=RELATIONS -i=relations.txt -cfg=relations.cfg
expect_in relations.log "RELATION EXISTS"
expect_in relations.log "Relations        EXISTING         -                    	Failed: [2]"
run_upload -m=RELATIONS -i=relations_folder.txt -cfg=relations.cfg
expect_in relations_folder.log "ALREADY IN FOLDER"
[ "$(relations_of OrdaRelation "$REL_TYPE" | wc -l)" = 1 ] || fail "second run duplicated a relation"
[ "$(count_class ORDA_custom)" = 1 ] || fail "second run duplicated the custom relation"
[ "$(dump_lines Folder 'ItemRevision "Frame"')" = 1 ] || fail "folder holds the revision twice"

# 3. The move: cut from the relation type of the options, pasted as a reference; a second move finds nothing to cut.
run_upload -m=RELATIONS -i=relations_move.txt -cfg=relations_move.cfg
expect_in relations_move.log "RELATION CUT"
expect_in relations_move.log "ORDA_reference (PASTE)"
[ "$(relations_of OrdaRelation "$REL_TYPE" | wc -l)" = 0 ] || fail "relation not cut"
[ "$(relations_of OrdaRelation ORDA_reference | wc -l)" = 1 ] || fail "relation not pasted again"
run_upload -m=RELATIONS -i=relations_move.txt -cfg=relations_move.cfg
expect_in relations_move.log "NO RELATIONS FOUND"
[ "$(relations_of OrdaRelation ORDA_reference | wc -l)" = 1 ] || fail "second move duplicated the reference"

# -newrel= names the new relation as NEW RELATION NAME does: the reference moves to the
# manifestations, and again to the references; a relation type that does not exist ends the run.
printf 'RELATION NAME = ORDA_reference\n' > back.cfg
run_upload -m=RELATIONS -i=relations_move.txt -cfg=back.cfg -newrel=ORDA_manifestation
expect_rc 0
expect_in relations_move.log "ORDA_manifestation (PASTE)"
[ "$(relations_of OrdaRelation ORDA_reference | wc -l)" = 0 ] || fail "-newrel= left the reference"
[ "$(relations_of OrdaRelation ORDA_manifestation | wc -l)" = 1 ] || fail "-newrel= did not paste under the new relation type"
run_upload -m=RELATIONS -i=relations_move.txt -cfg=back.cfg -newrel=NoSuchRelation
[ "$RC" -ne 0 ] || fail "an unknown -newrel= relation type did not end the run"
expect_in out.txt "ERROR: Could not find New relation type [NoSuchRelation]!"
printf 'RELATION NAME = ORDA_manifestation\nNEW RELATION NAME = ORDA_reference\n' > again.cfg
run_upload -m=RELATIONS -i=relations_move.txt -cfg=again.cfg
[ "$(relations_of OrdaRelation ORDA_reference | wc -l)" = 1 ] || fail "the relation did not move back"

# 4. Failing lines go to the repeat file, exactly; the good line in between is pasted.
LONG=$(printf 'R%.0s' $(seq 1 140))
cat > bad.txt <<DATA
!|ItemID|RevID|ChildID|ChildRev|RelationName
EX-2001|A|EX-2002|A|NoSuchRelation
EX-9999|A|EX-2002|A|
EX-2002|A|EX-2001|B|
EX-2001|A|EX-9999|A|
EX-2001|A|EX-2002|A|$LONG
EX-2001|A|EX-2001|A|
DATA
run_upload -m=RELATIONS -i=bad.txt -cfg=relations.cfg
expect_rc 0
expect_in bad.log "Relation Type 'NoSuchRelation' does not exist."
expect_in bad.log "NO PARENTS FOUND"
expect_in bad.log "NO SECONDARY OBJECTS FOUND"
expect_in bad.log "is longer than 128 characters"
expect_in bad.log "An object cannot be related to itself!"
grep -v '^!' bad.rep > got.txt
printf '%s\n' "EX-2001|A|EX-2002|A|NoSuchRelation" "EX-9999|A|EX-2002|A|" "EX-2001|A|EX-9999|A|" \
    "EX-2001|A|EX-2002|A|$LONG" "EX-2001|A|EX-2001|A|" > want.txt
diff want.txt got.txt || fail "repeat file does not hold exactly the failed lines"

# 5. Uid lines: a good one, a blank child uid, a uid of the wrong class, a uid that names nothing.
P=$(uid_of_rev EX-2002 A)
C=$(uid_of_rev EX-2001 B)
[ -n "$P" ] && [ -n "$C" ] || fail "uids not found"
cat > puid.txt <<DATA
!|ParentPUID|ParentClass|ChildPUID|ChildClass
$P|ItemRevision|$C|ItemRevision...
$P|ItemRevision||
$P|Item|$C|
ZZZZZZZZZZZZZZ||$C|
$P||$C|Folder
x' OR '1'='1|||
DATA
run_upload -m=RELATIONS -i=puid.txt -cfg=relations.cfg
expect_in puid.log "RELATION EXISTS"
expect_in puid.log "BLANK CHILD PUID"
expect_in puid.log "Parent is not of class 'Item'"
expect_in puid.log "Failed to get object from parent PUID!"
expect_in puid.log "Child is not of class 'Folder'"
expect_in puid.log "is not a uid"
[ "$(grep -vc '^!' puid.rep)" = 5 ] || { cat puid.rep; fail "expected the five failing uid lines"; }
expect_not_in puid.rep "$P|ItemRevision|$C|ItemRevision..."

# 6. Report mode finds and reports, and changes nothing.
dump OrdaRelation > before.txt
dump Folder >> before.txt
cat > report.txt <<'DATA'
!|ItemID|RevID|ChildID|ChildRev
EX-2002|A|EX-2001|A
DATA
run_upload -m=RELATIONS -i=report.txt -cfg=relations_move.cfg -report_file=report.rpt
expect_rc 0
expect_in report.log "RELATION DOES NOT EXIST"
run_upload -m=RELATIONS -i=report.txt -cfg=relations.cfg -report_file=report.rpt
expect_in report.log "RELATION NOT FOUND"
dump OrdaRelation > after.txt
dump Folder >> after.txt
diff before.txt after.txt >/dev/null || fail "report mode changed the site"

# 7. A parent owned by another site is refused; under UPDATE REMOTE OBJECTS it is pasted and keeps
#    its site.
R=$(uid_of_rev EX-2002 A)
"$QVSITE" set-site "$R" Harbor >/dev/null
cat > remote.txt <<'DATA'
!|ItemID|RevID|ChildID|ChildRev
EX-2002|A|EX-2001|A
DATA
run_upload -m=RELATIONS -i=remote.txt -cfg=relations.cfg
expect_in remote.log "ATTACH Failed"
[ -f remote.rep ] || fail "refused line not in the repeat file"
printf 'INCLUDE = relations.cfg\nUPDATE REMOTE OBJECTS = ON\n' > remote.cfg
run_upload -m=RELATIONS -i=remote.txt -cfg=remote.cfg
expect_in remote.log "RELATION PASTED"
grep -q 'owning_site = .*Site "Harbor"' <<<"$(dump --uid "$R")" || fail "remote site not restored"
relations_of OrdaRelation "$REL_TYPE" | grep_all -q 'ItemRevision "Cover" -> .*ItemRevision "Frame"' ||
    fail "relation under the remote parent missing"

# 8. CUT RELATIONS takes the revision out of alice's Home folder again.
printf 'INCLUDE = relations.cfg\nCUT RELATIONS = ON\n' > cut.cfg
run_upload -m=RELATIONS -i=relations_folder.txt -cfg=cut.cfg
expect_in relations_folder.log "CUT FROM FOLDER"
if home_contents alice | grep_all -qF 'ItemRevision "Frame"'; then fail "revision still in alice's Home folder"; fi
# 9. A folder paste that the platform refuses: the row has both errors and "FOLDER PASTE FAILED",
#    and the line goes to the repeat file.
printf '!|ParentType|ParentName|ParentOwner|ChildID|ChildRev\nFolder|Home|alice|EX-2001|B\n' > fpaste.txt
QV_FAULT_INJECT="DIR_insert=515001" run_upload -m=RELATIONS -i=fpaste.txt -cfg=relations.cfg
expect_in fpaste.log "FOLDER PASTE FAILED"
expect_in fpaste.log "DIR_insert failed!"
expect_in fpaste.log "NUV_REL_create_relation Failed!"
expect_rep fpaste.rep fpaste.txt

# 10. A move that names no other relation type leaves the relation as it is, its note kept: an empty
#     -newrel=, the new relation naming the line's own type (option, -newrel= or column), with and
#     without CUT RELATIONS, an empty NewRelation column with no NEW RELATION NAME, and a NewRelation
#     that is no type.
custom_uid() { "$QVSITE" dump ORDA_custom | awk '/^ORDA_custom /{print $2}'; }
CUSTOM=$(custom_uid)
[ -n "$CUSTOM" ] || fail "no custom relation to move"
printf 'RELATION NAME = ORDA_custom\n' > custom.cfg
printf 'INCLUDE = custom.cfg\nNEW RELATION NAME = ORDA_custom\n' > custom_same.cfg
printf 'INCLUDE = custom.cfg\nCUT RELATIONS = ON\n' > custom_cut.cfg
printf 'INCLUDE = custom_same.cfg\nCUT RELATIONS = ON\n' > custom_same_cut.cfg
printf '!|ItemID|RevID|ChildID|ChildRev\nEX-2001|B|EX-2002|A\n' > keep.txt
printf '!|ItemID|RevID|ChildID|ChildRev|NewRelation\nEX-2001|B|EX-2002|A|ORDA_custom\n' > keep_col.txt
printf '!|ItemID|RevID|ChildID|ChildRev|NewRelation\nEX-2001|B|EX-2002|A|\n' > keep_empty.txt
printf '!|ItemID|RevID|ChildID|ChildRev|NewRelation\nEX-2001|B|EX-2002|A|NoSuchRelation\n' > keep_bad.txt
while IFS=';' read -r file cfg arg words; do
    run_upload -m=RELATIONS -i="$file.txt" -cfg="$cfg" $arg
    expect_rc 0
    expect_not_in "$file.log" "RELATION CUT"
    expect_not_in "$file.log" "RELATION PASTED"
    for w in $words; do expect_in "$file.log" "${w//_/ }"; done
    [ "$(custom_uid)" = "$CUSTOM" ] || fail "$file $cfg $arg: the custom relation was made again"
    dump_has ORDA_custom 'note = "Cover fits the stiffer frame"' || fail "$file $cfg $arg: note lost"
done <<'CASES'
keep;custom.cfg;-newrel=;RELATION_EXISTS
keep;custom_same.cfg;;RELATION_EXISTS
keep;custom_same_cut.cfg;;RELATION_EXISTS Finished_Successfully
keep;custom_cut.cfg;-newrel=ORDA_custom;RELATION_EXISTS Finished_Successfully
keep_col;custom.cfg;;RELATION_EXISTS
keep_col;custom_cut.cfg;;RELATION_EXISTS Finished_Successfully
keep_empty;custom.cfg;;RELATION_EXISTS
keep_bad;custom.cfg;;INVALID_RELATION_NoSuchRelation
keep_bad;custom_cut.cfg;;INVALID_RELATION_NoSuchRelation
CASES
# A child found by its uid that has no relation yet is related under the new relation naming the
# line's own type, with CUT RELATIONS as without it; the next run finds it there.
C=$(uid_of_rev EX-2001 A)
printf '!|ItemID|RevID|ChildPUID|NewRelation\nEX-2001|B|%s|ORDA_custom\n' "$C" > keep_uid.txt
for cfg in custom_cut.cfg custom.cfg; do
    run_upload -m=RELATIONS -i=keep_uid.txt -cfg="$cfg"
    expect_rc 0
    expect_in keep_uid.log "Finished Successfully"
    expect_not_in keep_uid.log "RELATION CUT"
    [ "$(dump_lines ORDA_custom "secondary_object = $C ")" = 1 ] || { dump ORDA_custom; fail "$cfg: $C not related once"; }
done
expect_in keep_uid.log "RELATION EXISTS"

# 11. The relation service of the other modes keeps the same rule: with CUT RELATIONS and the new
#     relation naming the line's own, a new dataset and a new form are attached under it.
printf 'note\n' > note.txt
printf 'INCLUDE = custom_same_cut.cfg\nCREATE DATASET = ON\nCREATE FORMS = ON\nFORM TYPE = GenericForm\n' > attach.cfg
printf '!|ItemID|RevID|DsetName|DsetType|FileRef|File\nEX-2001|B|Fit notes|Text|Text|note.txt\n' > attach_ds.txt
printf '!|ItemID|RevID|FormName|F:text_value\nEX-2001|B|Fit form|snug\n' > attach_form.txt
while IFS=';' read -r mode file object; do
    run_upload -m="$mode" -i="$file.txt" -cfg=attach.cfg
    expect_rc 0
    expect_in "$file.log" "RELATION PASTED"
    expect_in "$file.log" "Finished Successfully"
    [ "$(dump_lines ORDA_custom "$object")" = 1 ] || { dump ORDA_custom; fail "$mode: $object not attached"; }
done <<'CASES'
DATASETS;attach_ds;Dataset "Fit notes"
FORMS;attach_form;GenericForm "Fit form"
CASES
echo "relations scenarios passed"
