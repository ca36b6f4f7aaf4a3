#!/usr/bin/env bash
# BOM modes end to end: a create run checked through the site dump, the same file again, the same
# file matched in BOM_ADD, an update run (delete, substitute, add, refuse), failing lines with the
# repeat file and its corrected rerun, bad input, and report mode.
E2E_TAG=bom
source "$(dirname "$0")/e2e_common.bash"
make_site

dump_all() { for c in Item ItemRevision PSBOMView PSBOMViewRevision PSOccurrence Effectivity; do dump $c; done; }
# The occurrences of a parent view revision as "child qty seq type notes", one a line, sorted.
occs_of() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{if (m) print c, q, s, t, n; m=0; c=q=s=t=n="-"}
    $1=="parent_bvr" && $NF==bvr {m=1}
    $1=="child_item" {c=$NF} $1=="qty" {q=$3} $1=="seq_no" {s=$3} $1=="occ_type" {t=$NF} $1=="note_texts" {n=$3}
    END {if (m) print c, q, s, t, n}' | sort; }

cat > bom.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
CREATE BOMS = ON
VIEW TYPE = view
CFG

# 1. Create run: two assemblies, one under the other, with quantities, find numbers, types, notes,
#    an alternate, an absolute occurrence id and an occurrence effectivity.
cat > items.txt <<'DATA'
!|ItemID|RevID|Name
ALT-1|A|Alternate
DATA
run_upload -i=items.txt -cfg=bom.cfg
cat > bom.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|OccType|ON:Note|Alternates|AbsOccID|EffID|EffStartDate
SUB-1|A|PRT-1|A|2|10|Reference|left side||ABS-7|||
SUB-1|A|PRT-2|A|1.5|20||||||
TOP-1|A|SUB-1|A|1|10|||||EFF-1|01-Jan-2026 00:00
TOP-1|A|PRT-3|A|4|20||right|ALT-1||||
DATA
run_upload -i=bom.txt -cfg=bom.cfg -m=BOM -bf=parent_child
[ "$RC" = 0 ] || fail "create run exit code $RC"
expect_in bom.log "BVR CREATED"
expect_in bom.log "ADD OCCURRENCE"
expect_in bom.log "BVs              CREATED          - Successfully: [2], 	Failed: [0]"
expect_in bom.log "BVRs             CREATED          - Successfully: [2], 	Failed: [0]"
expect_in bom.log "Occs             CREATED          - Successfully: [4], 	Failed: [0], Errors: [0]"
expect_in bom.log "Alts             ADDED            - Successfully: [1], 	Failed: [0]"
expect_in bom.log "OCC EFF          CREATED          - Successfully: [1], 	Failed: [0], Errors: [0]"
[ ! -f bom.rep ] || { cat bom.log; fail "repeat file after a clean create run"; }
[ "$(count_class PSBOMView)" = 2 ] || fail "expected 2 BOM views"
[ "$(count_class PSBOMViewRevision)" = 2 ] || fail "expected 2 BOM view revisions"
[ "$(count_class PSOccurrence)" = 4 ] || fail "expected 4 occurrences"
got="$(occs_of SUB-1)"
want='"PRT-1" 2 "10" "Reference" ["left
"PRT-2" 1.5 "20" null []'
[ "$got" = "$want" ] || fail "SUB-1 occurrences: $got"
dump_has PSOccurrence 'abs_occ_ids = ["ABS-7"]' || fail "absolute occurrence id not set"
grep -qE 'substitutes = \[.*Item "Alternate"\]' <<<"$(dump PSOccurrence)" || fail "alternate not set"
dump_has Effectivity 'effectivity_id = "EFF-1"' || fail "effectivity not created"
dump_has Effectivity 'date_ranges = [2026-01-01' || fail "effectivity dates not set"

# 2. The same file again: the view revisions exist and updates are off, so nothing is created.
run_upload -i=bom.txt -cfg=bom.cfg -m=BOM -bf=parent_child
expect_in bom.log "BVR EXISTS"
[ "$(count_class PSOccurrence)" = 4 ] || fail "same file again added occurrences"
[ "$(count_class PSBOMViewRevision)" = 2 ] || fail "same file again added view revisions"

# 3. The same file with UPDATE BOMS on and UPDATE OCCURRENCES: every line matched by its ChildID,
#    nothing added. (Mode BOM_ADD always adds: it forces ADD OCCURRENCES.)
cat > upd.cfg <<'CFG'
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE OCCURRENCES
VIEW TYPE = view
CFG
run_upload -i=bom.txt -cfg=upd.cfg -m=BOM -bf=parent_child
expect_in bom.log "Occs             UPDATED          - Successfully: [4], 	Failed: [0]"
expect_not_in bom.log "Occs             CREATED"
expect_in bom.log "ALT REMOVED"
expect_not_in bom.log "OCC NOT FOUND"
[ "$(count_class PSOccurrence)" = 4 ] || fail "matching run added occurrences"

# 3b. BOM_ADD adds the lines' occurrences to the existing view revisions.
cat > add.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty|Alternates
SUB-1|A|PRT-2|A|7|ALT-1
DATA
run_upload -i=add.txt -cfg=upd.cfg -m=BOM_ADD -bf=parent_child
expect_in add.log "Occs             CREATED          - Successfully: [1], 	Failed: [0], Errors: [0]"
expect_in add.log "Alts             ADDED            - Successfully: [1], 	Failed: [0]"
[ "$(occs_of SUB-1 | grep -c PRT-2)" = 2 ] || fail "BOM_ADD did not add the occurrence"
sed -i 's/^SUB-1|A|PRT-2|A|7|ALT-1$/SUB-1|A|PRT-2|A|7|/' add.txt
echo "BOM UPDATE OPTION = REPLACE ALL OCCURRENCES" > replace.cfg
echo "UPDATE BOMS = ON" >> replace.cfg
run_upload -i=add.txt -cfg=replace.cfg -m=BOM -bf=parent_child
expect_in add.log "[3] Occs Deleted"
[ "$(occs_of SUB-1)" = '"PRT-2" 7 null null []' ] || fail "replace all: $(occs_of SUB-1)"
run_upload -i=bom.txt -cfg=replace.cfg -m=BOM -bf=parent_child
[ "$(count_class PSOccurrence)" = 4 ] || fail "replace all did not rebuild the structure"

# 4. Update run: a changed quantity, a delete asked by the Action column, a substitute child, an
#    unmatched child added, and with adding off an unmatched child refused.
cat > update.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE OCCURRENCES
BOM UPDATE DELETE FIELD = Action
BOM UPDATE DELETE VALUE = DELETE
VIEW TYPE = view
CFG
cat > update.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty|Action|SubstChildID
SUB-1|A|PRT-1|A|5||
SUB-1|A|PRT-2|A||DELETE|
TOP-1|A|PRT-3|A|||PRT-4
TOP-1|A|PRT-5|A|3||
DATA
cat > items4.txt <<'DATA'
!|ItemID|RevID
PRT-4|A
DATA
run_upload -i=items4.txt -cfg=bom.cfg
run_upload -i=update.txt -cfg=update.cfg -m=BOM -bf=parent_child
expect_in update.log "OCCURRENCE DELETED"
expect_in update.log "SUBST ITEM OK (PRT-4)"
expect_in update.log "OCC NOT FOUND, ITEM CREATED, ADD OCCURRENCE"
got="$(occs_of SUB-1)"
[ "$got" = '"PRT-1" 5 "10" "Reference" ["left' ] || fail "SUB-1 after update: $got"
got="$(occs_of TOP-1 | cut -d' ' -f1,2 | tr '\n' ' ')"
[ "$got" = '"PRT-4" 4 "PRT-5" 3 "SUB-1" 1 ' ] || fail "TOP-1 after update: $got"
echo "BOM UPDATE ADD OCCURRENCES = OFF" >>update.cfg
cat > refuse.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty
TOP-1|A|PRT-9|A|1
DATA
run_upload -i=refuse.txt -cfg=update.cfg -m=BOM -bf=parent_child
expect_in refuse.log "OCC NOT FOUND, NOT ADDING"
expect_in refuse.log "(Add Occ is OFF)"
[ "$(occs_of TOP-1 | wc -l)" = 3 ] || fail "refused child was added"

# 5. Failing lines: the repeat file holds exactly them, and the corrected repeat file finishes.
cat > fail.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty|OccType
NEW-1|A|PRT-1|A|1|
NEW-1|A|PRT-2|A|1|NoSuchType
NEW-2|A|PRT-1|A|1|
DATA
run_upload -i=fail.txt -cfg=bom.cfg -m=BOM -bf=parent_child
expect_in fail.log "ASSY_find_occurrence_type Failed!"
[ "$(grep -vc '^!' fail.rep)" = 1 ] || { cat fail.rep; fail "repeat file should hold the one failing line"; }
grep -qF 'NEW-1|A|PRT-2|A|1|NoSuchType' fail.rep || fail "failing line not in the repeat file"
sed -i 's/NoSuchType/Reference/' fail.rep
cp fail.rep fix.txt
cat > fix.cfg <<'CFG'
BOM UPDATE OPTION = UPDATE OCCURRENCES
UPDATE BOMS = ON
VIEW TYPE = view
CFG
run_upload -i=fix.txt -cfg=fix.cfg -m=BOM -bf=parent_child
# the failed line left no occurrence to update: the corrected line adds it
expect_in fix.log "ADD OCCURRENCE"
expect_not_in fix.log "OCCURRENCE UPDATED"
[ ! -f fix.rep ] || fail "corrected repeat file failed again"
dump PSOccurrence | grep -A8 'PSBOMViewRevision "NEW-1/A-view"' | grep_all -q '"Reference"' || fail "correction not applied"

# 6. Bad input: each line gets a row error and goes to the repeat file; nothing crashes.
long="$(printf 'X%.0s' $(seq 1 140))"
cat > bad.cfg <<'CFG'
CREATE REVS = ON
CREATE BOMS = ON
UPDATE BOMS = ON
CREATE ITEMS = CHILD
VIEW TYPE = view
CFG
# PRT-2's and PRT-5's view is made by a line that stands: each bad line after it fails on its own
# (a line that fails undoes a view it made, and the view's later lines follow it)
cat > bad.txt <<DATA
!|ParentID|ParentRev|ChildID|ChildRev|Qty|OccQty|SeqNo
NOPE-1|A|PRT-1|A|1||
NOPE-1|A|PRT-2|A|1||
NOPE-1|A|PRT-3|A|1||
SUB-9|A|PRT-1|A|1||
PRT-1|A|PRT-1|A|1||
SUB-1|A|TOP-1|A|1||
PRT-2|A|PRT-4|A|1||
PRT-2|A|PRT-1|A|1|-2|
PRT-2|A|PRT-3|A|1|99999999999|
PRT-2|A|PRT-3|A|1|1000001|
PRT-2|A|PRT-4|A|1||$long
PRT-2|A|$long|A|1||
DATA
run_upload -i=bad.txt -cfg=bad.cfg -m=BOM -bf=parent_child
[ "$RC" = 0 ] || fail "bad input run exit code $RC"
expect_in bad.log "PARENT ITEM 'NOPE-1' does not exist!"
# the bad parent is looked up once: its next lines are "SAME BAD PARENT", one bad parent counted
[ "$(grep -c "PARENT ITEM 'NOPE-1' does not exist!" bad.log)" = 1 ] || fail "the NOPE-1 parent looked up again"
[ "$(grep -c "SAME BAD PARENT  " bad.log)" = 2 ] || fail "the NOPE-1 lines after the first are not SAME BAD PARENT"
expect_in bad.log "Bad              PARENTS          - Successfully: [0], 	Failed: [2]"
expect_in bad.log "Bad              PARENT Occs      - Successfully: [0], 	Failed: [4]"
expect_in bad.log "cannot be put under itself"
expect_in bad.log "already contains 'SUB-1', so 'TOP-1' cannot go under 'SUB-1'"
expect_in bad.log "Invalid OccQty '-2'"
expect_in bad.log "Invalid OccQty '99999999999'"
# a quantity no site can sensibly hold is refused before any occurrence is made
expect_in bad.log "Invalid OccQty '1000001': the number of occurrences must be 0 to 1000000!"
expect_in bad.log "SeqNo 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX...' is longer than 32 characters!"
dump PSOccurrence | awk '$1=="child_item" && $NF=="\"TOP-1\""' | grep_all -q . && fail "cycle was stored"
[ "$(grep -vc '^!' bad.rep)" -ge 9 ] || { cat bad.rep; fail "bad lines missing from the repeat file"; }

# 6b. Over-long texts, an unknown BOM-line property: row errors, never cut.
long300="$(printf 'Y%.0s' $(seq 1 300))"
cat > bad2.txt <<DATA
!|ParentID|ParentRev|ChildID|ChildRev|AbsOccID|EffID|ON:Note|BL:no_such_property
PRT-5|A|PRT-4|A||||
PRT-5|A|PRT-1|A|$long300|||
PRT-5|A|PRT-2|A||$long300||
PRT-5|A|PRT-3|A|||$long300|
PRT-5|A|PRT-4|A||||x
DATA
run_upload -i=bad2.txt -cfg=bad.cfg -m=BOM -bf=parent_child
[ "$RC" = 0 ] || fail "over-long texts exit code $RC"
expect_in bad2.log "longer than 128 characters!"
expect_in bad2.log "ASSY_set_occurrence_note_text failed!"
expect_in bad2.log "Error setting property 'no_such_property' = 'x'!"
[ "$(grep -vc '^!' bad2.rep)" = 4 ] || { cat bad2.rep; fail "over-long lines missing from the repeat file"; }
dump_has PSOccurrence 'YYYYYYYYYY' && fail "an over-long text was stored"

# 6c. An unknown BOM-line name in the configuration ends the run before any line changed anything.
cat > badattr.cfg <<'CFG'
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE OCCURRENCES
BOM UPDATE PRE DELETE ATTR = no_such_attr
BOM UPDATE PRE DELETE VALUE = *
VIEW TYPE = view
CFG
dump_all >before_fatal.txt
run_upload -i=bom.txt -cfg=badattr.cfg -m=BOM -bf=parent_child
[ "$RC" = 1 ] || fail "unknown pre-delete attribute: exit code $RC, expected 1"
expect_in out.txt "** ERROR: Could not find BOM property [no_such_attr] **"
dump_all >after_fatal.txt
diff -q before_fatal.txt after_fatal.txt >/dev/null || fail "the fatal end changed the site"

# 6d. A view revision owned by another site under UPDATE REMOTE OBJECTS: the parent's first line
#     cannot save into it, and fails; the next line, after a failed one, is the parent's first line
#     again and fails the same way. Nothing is added and the owning site stays.
bvr_uid="$(dump PSBOMViewRevision | awk '/^PSBOMViewRevision /{u=$2} $1=="object_name" && $3=="\"SUB-1/A-view\"" {print u}')"
"$BIN/qvsite" set-site "$bvr_uid" RemoteSite >/dev/null
cat > remote.cfg <<'CFG'
UPDATE BOMS = ON
UPDATE REMOTE OBJECTS = ON
VIEW TYPE = view
CFG
cat > remote.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty
SUB-1|A|PRT-3|A|6
SUB-1|A|PRT-4|A|6
DATA
before_occs="$(occs_of SUB-1 | wc -l)"
run_upload -i=remote.txt -cfg=remote.cfg -m=BOM -bf=parent_child
expect_in remote.log "is owned by another site"
[ "$(occs_of SUB-1 | wc -l)" = "$before_occs" ] || { cat remote.log; fail "remote view revision: a failed line added an occurrence"; }
expect_rep remote.rep remote.txt
dump_has --uid "$bvr_uid" 'owning_site = ' || fail "no owning site in the dump"
dump --uid "$bvr_uid" | grep 'owning_site' | grep_all -qF 'RemoteSite' || fail "owning site not restored"

# 7. Report mode changes nothing.
dump_all >before.txt
cat > report.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
CREATE BOMS = ON
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE OCCURRENCES
VIEW TYPE = view
CFG
run_upload -i=update.txt -cfg=report.cfg -m=BOM_ADD -bf=parent_child -report_file=report.out
dump_all >after.txt
diff -u before.txt after.txt || fail "report mode changed the site"
echo PASS
