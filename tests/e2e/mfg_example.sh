#!/usr/bin/env bash
# The manufacturing example end to end on a fresh site: the BOM example and the plant structure,
# then the bill of process (processes, operations, work area, activities with form, dataset and flow,
# the process structure, both root links, consumed occurrences); the same file again; a file of
# failing lines whose repeat file, corrected, finishes the job; report mode changing nothing.
set -euo pipefail

E2E_TAG=mfg
source "$(dirname "$0")/e2e_common.bash"
plant_example_site

dump_all() {
    for c in Item ItemRevision PSBOMView PSBOMViewRevision PSOccurrence MEActivity MEAppearancePathNode OrdaRelation \
        Form Dataset; do dump $c; done
}

# 1. The example.
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0
expect_not_in mfg.log "Errno"
[ ! -e mfg.rep ] || fail "the example wrote a repeat file"
for row in "PROCESS CREATED" "OP CREATED" "WORKAREA CREATED" "ADD OCCURRENCE" "CREATED, INSERTED" \
    "FORM CREATED, ATTACHED" "CREATED, ATTACHED TO ACTIVITY" "Consumed:(BK-100)FR-200" "Consumed:(PLANT-1)CELL-20"; do
    expect_in mfg.log "$row"
done
[ "$(grep -c "CONSUMED OCC OK" mfg.log)" = 2 ] || fail "two consumptions expected"
[ "$(grep -c "   LINKED " mfg.log)" = 2 ] || fail "two root links expected"
[ "$(count_class MEProcess)" = 1 ] && [ "$(count_class MEOP)" = 2 ] && [ "$(count_class MEWorkarea)" = 1 ] ||
    fail "items: $(count_class MEProcess) processes, $(count_class MEOP) operations, $(count_class MEWorkarea) work areas"
[ "$(count_class MEOPRevision)" = 2 ] || fail "operation revisions"
attr_of MEProcess PR-100 object_desc item_id | grep -F -- '"Assemble the bike"' >/dev/null || fail "process description"
# Activities under the root activity of OP-110/A, in order, with time, contents and flow.
[ "$(attr_of MEActivity OP-110/A contents | grep -o 'MEActivity "[^"]*"' | tr '\n' ';')" = \
    'MEActivity "Prepare frame";MEActivity "Mount wheels";MEActivity "Tighten";' ] || fail "activity order"
[ "$(attr_of MEActivity "Prepare frame" time)" = 2.5 ] || fail "activity time"
attr_of MEActivity "Prepare frame" contents | grep -F -- 'GenericForm "Setup sheet"' >/dev/null || fail "activity form"
attr_of GenericForm "Setup sheet" text_value | grep -F -- '"Torque 40 Nm"' >/dev/null || fail "form attribute"
attr_of MEActivity "Mount wheels" contents | grep -F -- 'Dataset "Wheel instructions"' >/dev/null || fail "activity dataset"
attr_of MEActivity "Mount wheels" predecessors | grep -F -- 'MEActivity "Prepare frame"' >/dev/null || fail "flow of Mount wheels"
[ "$(attr_of MEActivity Tighten predecessors | grep -o 'MEActivity' | wc -l)" = 2 ] || fail "flow of Tighten"
attr_of MEActivity OP-120/A contents | grep -F -- 'MEActivity "Inspect"' >/dev/null || fail "activity of OP-120"
# The operations as occurrences of the process revision.
occ_of_bvr() { dump PSOccurrence | awk -v b="\"$1\"" '/^PSOccurrence/ {p=0} $1=="parent_bvr" && $NF==b {p=1}
    p && $1=="child_item" {sub(/^.* MEOP /, ""); print}'; }
[ "$(occ_of_bvr PR-100/A-view | tr '\n' ';')" = '"Frame mounting";"Final check";' ] ||
    fail "process structure: $(occ_of_bvr PR-100/A-view)"
# Both roots of the process revision.
dump OrdaRelation | grep -B2 'RelationType "ORDA_METarget"' | grep -F -- 'ItemRevision "BK-100"' >/dev/null || fail "product root"
dump OrdaRelation | grep -B2 'RelationType "ORDA_MEWorkArea"' | grep -F -- 'ItemRevision "PLANT-1"' >/dev/null || fail "plant root"
# The consumed occurrences: under the operation, of the occurrence type, on the appearance of the
# product (plant) occurrence.
consumed() { dump PSOccurrence | awk -v b="\"$1\"" '/^PSOccurrence/ {p=0} $1=="parent_bvr" && $NF==b {p=1} p'; }
consumed OP-110/A-view | grep -F -- 'ItemRevision "FR-200"' >/dev/null || fail "FR-200 not consumed by OP-110"
consumed OP-110/A-view | grep -F -- 'OccurrenceType "MeConsummed"' >/dev/null || fail "occurrence type"
node="$(consumed OP-110/A-view | awk '$1=="appearance" {print $3}')"
[ -n "$node" ] || fail "no appearance on the consumed occurrence"
dump --uid "$node" | grep -F -- 'Item "BK-100"' >/dev/null || fail "appearance path of FR-200"
consumed OP-120/A-view | grep -F -- 'ItemRevision "CELL-20"' >/dev/null || fail "CELL-20 not consumed by OP-120"
dump_all >first.txt

# 2. The same file again: everything is found, nothing is created or linked twice, no error. Traced:
#    the occurrence searches of the consumptions say where they found their lines.
DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/trace.txt" DEBUG_FILE_REPLACE=1 \
    run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0
[ "$(grep -c 'LEAVE Function "NUV_UPL_mfg_find_bom_target (Target Found!)()"' trace.txt)" = 4 ] ||
    fail "two process and two target lines found"
grep -Eq '^ +Target = Plant Structure$' trace.txt || fail "trace line of the plant consumption"
expect_not_in mfg.log "Errno"
expect_not_in mfg.log "CREATED"
[ "$(grep -c "OCC ALREADY CONSUMED" mfg.log)" = 2 ] || fail "the rerun consumed again"
[ "$(grep -c "LINK FOUND" mfg.log)" -ge 2 ] || fail "the rerun linked again"
dump_all >second.txt
for c in Item ItemRevision PSOccurrence MEActivity MEAppearancePathNode OrdaRelation Form Dataset; do
    [ "$(grep -c "^$c " first.txt)" = "$(grep -c "^$c " second.txt)" ] || fail "the rerun made more $c objects"
done
diff <(grep -v "_date = " first.txt) <(grep -v "_date = " second.txt) >&2 || fail "the rerun changed the site"

# 3. Report mode changes nothing.
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg -report_file=report.out
expect_rc 0
dump_all >report.txt
diff first.txt report.txt >/dev/null || diff second.txt report.txt >&2 || fail "report mode changed the site"

# 4. Failing lines: each gets its row error and goes to the repeat file; the corrected repeat file
# finishes the job.
long="$(printf 'P%.0s' $(seq 1 130))"
cat > bad.txt <<DATA
!|ProcID|ProcRevID|ProcType|OpID|OpRevID|ActName|ActPreds|ProductTargetID|ProductTargetRevID|ProcChildID|TargetChildID|TargetChildSeqNo|OccType|OpName
PR-200|A|NoSuchProcType||||||||||||
$long|A|||||||||||||
PR-100|A||OP-130|A|||||||||$long
PR-100|A||OP-110|A|Prepare frame|Tighten||||||
PR-100|A||||Orphan||||||||
PR-100|A||||||BK-100|A|OP-110|WH-300|20|NoSuchOccType
PR-100|A||||||BK-100|A|OP-110|XX-999|99|MeConsummed
PR-300|A||OP-310|A|||||||||
DATA
run_upload -m=MFG -i=bad.txt -cfg=mfg.cfg
expect_rc 0
for text in "BAD/UNKNOWN TYPE" "The MEProcess type 'NoSuchProcType' does not exist!" \
    "ProcID value 'PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP...' is longer than 128 characters!" \
    "Failed to add predecessor 'Tighten'" "The predecessor link would close a loop" "cannot be placed: its line has no OpID value" \
    "OpName value 'PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP...' is longer than 128 characters!" "BAD OCC TYPE" "TARGET OCC NOT FOUND" "The occurrence 'XX-999' was not found under the target"; do
    expect_in bad.log "$text"
done
expect_in bad.log "PROCESS CREATED"
[ "$(grep -vc '^!' bad.rep)" = 7 ] || { cat bad.rep >&2; fail "the repeat file holds $(grep -vc '^!' bad.rep) lines, 6 expected"; }
grep "^PR-300|" bad.rep >/dev/null && fail "a good line went to the repeat file"
[ "$(attr_of MEActivity Tighten predecessors | grep -o MEActivity | wc -l)" = 2 ] || fail "a refused loop changed the flow"
[ "$(attr_of MEActivity "Prepare frame" predecessors)" = "[]" ] || fail "the loop was closed"
# Correct the failing lines and run the repeat file.
sed -e 's/NoSuchProcType/MEProcess/' -e "s/^$long|/PR-201|/" -e 's/|Prepare frame|Tighten|/|Prepare frame||/' \
    -e 's/^PR-100|A||||Orphan|/PR-100|A||OP-120|A|Orphan|/' -e "s/|$long\$/|Sanding/" -e 's/NoSuchOccType/MeConsummed/' -e 's/XX-999|99/SD-400|30/' \
    bad.rep >fixed.txt
run_upload -m=MFG -i=fixed.txt -cfg=mfg.cfg
expect_rc 0
expect_not_in fixed.log "Errno"
[ ! -e fixed.rep ] || fail "the corrected repeat file failed again"
dump MEProcess | grep -F -- '"PR-200"' >/dev/null && dump MEProcess | grep -F -- '"PR-201"' >/dev/null || fail "corrected processes missing"
attr_of MEActivity OP-120/A contents | grep -F -- 'MEActivity "Orphan"' >/dev/null || fail "corrected activity missing"
attr_of MEOP OP-130 object_name item_id | grep -F -- '"Sanding"' >/dev/null || fail "corrected operation name"
consumed OP-110/A-view | grep -F -- 'ItemRevision "WH-300"' >/dev/null || fail "WH-300 not consumed"
consumed OP-110/A-view | grep -F -- 'ItemRevision "SD-400"' >/dev/null || fail "SD-400 not consumed"

# 5. The flow of an activity found again: .REMOVE takes one predecessor away, "NULL" clears them.
printf '!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActPreds.REMOVE\nPR-100|A|OP-110|A|Tighten|Mount wheels\n' >remove.txt
run_upload -m=MFG -i=remove.txt -cfg=mfg.cfg
expect_rc 0
[ "$(attr_of MEActivity Tighten predecessors | grep -o 'MEActivity "[^"]*"')" = 'MEActivity "Prepare frame"' ] ||
    fail "REMOVE: $(attr_of MEActivity Tighten predecessors)"
printf '!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActPreds\nPR-100|A|OP-110|A|Tighten|NULL\n' >clear.txt
run_upload -m=MFG -i=clear.txt -cfg=mfg.cfg
expect_rc 0
[ "$(attr_of MEActivity Tighten predecessors)" = "[]" ] || fail "NULL did not clear the flow"
echo "mfg_example: ok"
