#!/usr/bin/env bash
# Lines that fail after they wrote, without a fault injected: a substitute that is the child itself
# after the line's quantity and note, texts the site refuses when it makes the object (a form's
# description, an alternate id, a child id on a new parent), an item whose generated id the site
# refuses with its description. Each goes to the repeat file and leaves nothing behind: the objects
# and values it wrote are not there, and the new item ids log names no id of a failed line.
set -euo pipefail
E2E_TAG=repeat_undo_shapes
source "$(dirname "$0")/e2e_common.bash"
make_site
L300=$(printf 'z%.0s' $(seq 300))
L130=$(printf 'y%.0s' $(seq 130))
item_ids() { dump Item | awk '$1 == "item_id" { gsub(/"/, "", $3); print $3 }' | sort | paste -sd, -; }

# 1. A substitute that is the child itself, after the line set the occurrence's quantity and note.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nSP|A|SX|A|1\n' > prep.txt
run_upload -m=BOM -bf=parent_child -i=prep.txt -cfg=bom.cfg
expect_rc 0
printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nVIEW TYPE = view\n' > subst.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|ON:Note|SubstChildID\nSP|A|SX|A|5|right|SX\n' > subst.txt
run_upload -m=BOM -bf=parent_child -i=subst.txt -cfg=subst.cfg
expect_rc 0
expect_in subst.log "SUBST ITEM = CHILD!, OCCURRENCE UPDATE Failed"
expect_rep subst.rep subst.txt
dump PSOccurrence | grep_all -qx '  qty = 1' || { dump PSOccurrence; fail "subst: the failed line's quantity stayed"; }
! dump PSOccurrence | grep_all -qF '"right"' || { dump PSOccurrence; fail "subst: the failed line's note stayed"; }

# 2. Texts the site refuses as it makes the object: the line's other new objects go with it.
before=$(item_ids)
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\n' > forms.cfg
printf '!|ItemID|RevID|FormName|FormDesc\nF2|A|FormB|%s\n' "$(printf 'x%.0s' $(seq 2100))" > forms.txt
run_upload -m=FORMS -i=forms.txt -cfg=forms.cfg
expect_rc 0
expect_rep forms.rep forms.txt
expect_in forms.log "FormDesc value is longer than 240 characters!"
printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nCREATE ITEMS = ON\nCREATE REVS = ON\n' > wfd.cfg
printf '!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFInitiate\nECO-9|%s|W2|A|TARGET|YES\n' "$L300" > wfd.txt
run_upload -m=WORKFLOW -i=wfd.txt -cfg=wfd.cfg
expect_rc 0
expect_rep wfd.rep wfd.txt
expect_in wfd.log "WFProcessDesc value is longer than 240 characters!"
expect_in wfd.log "$(printf 'WFProcess        CREATED          - Successfully: [0], \tFailed: [1]')"
[ "$(count_class Job)" = 0 ] || fail "a process too long to describe was made"
# MFG: a process, an operation, an activity whose description is longer than its type takes
printf '!|ProcID|ProcRevID|ProcName|ProcDesc|OpID|OpRevID|OpName|OpDesc|ActName|ActDesc|ActTime\n' > mfgd.txt
printf 'MP1|A|P1|%s|MO1|A|O1|d|Prep|d|1\nMP2|A|P2|d|MO2|A|O2|%s|Prep|d|1\nMP3|A|P3|d|MO3|A|O3|d|Prep|%s|1\n' \
    "$L300" "$L300" "$L300" >> mfgd.txt
printf 'UPDATE ACTIVITIES = ON\nUPDATE OPERATIONS = ON\n' > mfgd.cfg
run_upload -m=MFG -bf=parent_child -i=mfgd.txt -cfg=mfgd.cfg
expect_rc 0
expect_rep mfgd.rep mfgd.txt
for col in ProcDesc OpDesc ActDesc; do expect_in mfgd.log "$col value is longer than 240 characters!"; done
for cls in MEProcess MEOP MEActivity; do [ "$(count_class $cls)" = 0 ] || fail "mfg: a failed line left a $cls"; done
printf 'ALTERNATE ID CONTEXT = Supplier\nCREATE IDENTIFIERS = ON\nCREATE AKAX REVS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\n' > ids.cfg
printf '!|ItemID|RevID|AlternateID|AlternateRevID\nI2|A|%s|01\nI3|A|S3|%s\n' "$L130" "$L130" > ids.txt
run_upload -m=IDENTIFIERS -i=ids.txt -cfg=ids.cfg
expect_rc 0
expect_rep ids.rep ids.txt
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nP2|A|%s|A|1\nP3|A|C3|%s|1\n' "$L130" "$L130" > long.txt
views=$(count_class PSBOMViewRevision)
run_upload -m=BOM -bf=parent_child -i=long.txt -cfg=bom.cfg
expect_rc 0
expect_rep long.rep long.txt
# measured before the parent is opened, in the program's words naming the columns
[ "$(grep -c 'ChildID or ChildRev longer than 128 characters!' long.log)" = 2 ] || fail "long child ids: not refused by their measure"
[ "$(item_ids)" = "$before" ] || fail "texts refused: the failed lines left the items $(item_ids), before: $before"
[ "$(count_class PSBOMViewRevision)" = "$views" ] || fail "texts refused: a failed line left its view"
[ "$(count_class GenericForm)" = 0 ] && [ "$(count_class Identifier)" = 0 ] || fail "texts refused: a form or an identifier stayed"

# 3. AUTO GENERATE ITEM ID: the second line's description is too long for the site; the new item
#    ids log names the ids of the lines that made their item, and the site holds just those.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nAUTO GENERATE ITEM ID = ON\n' > auto.cfg
printf '!|ItemID|RevID|Name|I:object_desc\n|A|one|d\n|A|two|%s\n|A|three|d\n' "$L300" > auto.txt
before=$(item_ids)
run_upload -i=auto.txt -cfg=auto.cfg
expect_rc 0
expect_rep auto.rep <(sed -n '1p;3p' auto.txt)
logged=$(sort auto_new_ids.log | paste -sd, -)
made=$(comm -13 <(tr , '\n' <<<"$before" | sort) <(item_ids | tr , '\n' | sort) | paste -sd, -)
[ "$logged" = "$made" ] || fail "auto: the new item ids log names $logged, the site made $made"
[ "$(wc -l < auto_new_ids.log)" = 2 ] || fail "auto: $(wc -l < auto_new_ids.log) ids logged for two items"
# the failed line gave its id back to the next line: its row names none, as a refused line's does
grep -F '(0003)' auto.log | grep_all -q 'AUTO: / A  *ITEM CREATE FAILED' || { grep -F '(0003)' auto.log; fail "auto: the failed row names an id given back"; }
echo "ok: the failed lines left nothing behind"
