#!/usr/bin/env bash
# Workflow mode end to end: the example after the item example, the same file again, failing
# lines in the repeat file, report mode, an item line that creates a process, and a failed
# creation that leaves nothing behind.
set -euo pipefail
E2E_TAG=workflow
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
items_example_site
cp "$EX"/workflow* .

# The dump of one process, from its heading to the next object.
job_dump() { dump Job | awk -v n="\"$1\"" '/^Job /{p=0; buf=$0; next} {buf=buf"\n"$0} $1=="object_name" && $3==n {p=1; print buf; next} p {print}'; }

# 1. The example: ECO-100 with a target and a reference, started on its second line with alice
#    responsible and the template's release status; ECO-101 from its own template.
run_upload -m=WORKFLOW -i=workflow.txt -cfg=workflow.cfg
expect_rc 0
expect_in workflow.log "(1) -> TARGET, (1) -> REFERENCE"
expect_in workflow.log "WFProcess        CREATED          - Successfully: [2], 	Failed: [0], Errors: [0]"
[ "$(count_class Job)" = 2 ] || fail "expected two processes"
job_dump ECO-100 > eco100.txt
expect_in eco100.txt 'object_desc = "Frame change"'
expect_in eco100.txt 'ReleaseStatus "Released"'
expect_in eco100.txt 'task "ApprovalRelease" state "started"'
expect_in eco100.txt 'responsible '
grep -F 'task "ApprovalRelease"' eco100.txt | grep_all -qF 'User "alice"' || fail "alice is not responsible"
expect_in eco100.txt 'attachment TARGET'
expect_in eco100.txt 'attachment REFERENCE'
expect_in eco100.txt 'task "Review" state "started"'
expect_in eco100.txt 'task "Approve" state "pending" started null'
grep -qF 'task "Check" state "started"' <<<"$(job_dump ECO-101)" || fail "ECO-101 not started"
[ ! -f workflow.rep ] || fail "repeat file after a clean run"

# 2. The same file again: the processes are found, nothing attached twice, no third process.
run_upload -m=WORKFLOW -i=workflow.txt -cfg=workflow.cfg
expect_in workflow.log "WF PROCESS FOUND"
expect_in workflow.log "ALREADY A TARGET"
expect_in workflow.log "ALREADY A REFERENCE"
[ "$(count_class Job)" = 2 ] || fail "second run made another process"
[ "$(job_dump ECO-100 | grep -c 'attachment ')" = 2 ] || fail "attachments duplicated"
expect_rc 0
[ ! -f workflow.rep ] || fail "repeat file after the second run of the example"
# ... and once more without UPDATE WF PROCESS: the processes found hold every object of their
# lines, so nothing is left undone either.
grep -v 'UPDATE WF PROCESS' workflow.cfg > workflow_found.cfg
cp workflow.txt workflow_found.txt
run_upload -m=WORKFLOW -i=workflow_found.txt -cfg=workflow_found.cfg
expect_rc 0
expect_in workflow_found.log "Finished Successfully."
[ ! -f workflow_found.rep ] || { cat workflow_found.log; fail "repeat file after a rerun of the example without UPDATE WF PROCESS"; }

# 3. Failing lines: an unknown template, a missing item, a process that is not there with
#    CREATE WF PROCESS off, an over-long process name; exactly those lines are repeated.
LONG=$(printf 'P%.0s' $(seq 1 140))
cat > bad.txt <<DATA
!|WFProcessName|WFProcessTpl|ItemID|RevID
ECO-200|NoSuchTemplate|EX-2001|A
ECO-201|TwoStepReview|EX-9999|A
$LONG|TwoStepReview|EX-2001|A
ECO-202|TwoStepReview|EX-2001|A
DATA
run_upload -m=WORKFLOW -i=bad.txt -cfg=workflow.cfg
expect_in bad.log "Could not find Workflow Process Template 'NoSuchTemplate'!"
expect_in bad.log "nothing attached to the workflow process"
expect_in bad.log "is longer than 128 characters"
# the failed line of ECO-201 is undone with the process it marked for creation: none is left behind
expect_not_in bad.log "WF process 'ECO-201' was never created"
grep -v '^!' bad.rep > got.txt
printf '%s\n' "ECO-200|NoSuchTemplate|EX-2001|A" "ECO-201|TwoStepReview|EX-9999|A" \
    "$LONG|TwoStepReview|EX-2001|A" > want.txt
diff want.txt got.txt || fail "repeat file does not hold exactly the failed lines"
[ "$(count_class Job)" = 3 ] || fail "only ECO-202 should have been created"

printf 'CREATE WF PROCESS = OFF\n' > nocreate.cfg
cat > nocreate.txt <<'DATA'
!|WFProcessName|ItemID|RevID
ECO-300|EX-2001|A
ECO-100|EX-2001|A
DATA
run_upload -m=WORKFLOW -i=nocreate.txt -cfg=nocreate.cfg
expect_in nocreate.log "WF PROCESS NOT FOUND"
expect_in nocreate.log "WFProcess        NOT FOUND        -                    	Failed: [1]"
[ "$(grep -vc '^!' nocreate.rep)" = 1 ] || fail "the missing process's line is not repeated"
expect_in nocreate.rep "ECO-300|EX-2001|A"
[ "$(count_class Job)" = 3 ] || fail "a process was made with CREATE WF PROCESS off"

# 4. Report mode: found and missing processes are reported, nothing is stored or created.
dump Job > before.txt
dump Task >> before.txt
run_upload -m=WORKFLOW -i=workflow.txt -cfg=workflow.cfg -report_file=report.rpt
expect_rc 0
expect_in workflow.log "WF PROCESS FOUND"
dump Job > after.txt
dump Task >> after.txt
diff before.txt after.txt >/dev/null || fail "report mode changed the site"

# 5. An item line in the item mode creates its process with the new revision as target.
cat > items_wf.txt <<'DATA'
!|ItemID|RevID|Name|WFProcessName|WFProcessTpl|WFProcessGroup
EX-4001|A|Bolt|ECO-400|TwoStepReview|Engineering
DATA
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items_wf.cfg
run_upload -i=items_wf.txt -cfg=items_wf.cfg
expect_in items_wf.log "WF PROCESS CREATED"
job_dump ECO-400 > eco400.txt
expect_in eco400.txt 'attachment TARGET'
expect_in eco400.txt 'ItemRevision "Bolt"'
expect_in eco400.txt 'Group "Engineering"'

# 6. A creation that fails inside the platform leaves no process, task or status behind.
JOBS=$(count_class Job); TASKS=$(count_class Task); STATUSES=$(count_class ReleaseStatus)
cat > fault.txt <<'DATA'
!|WFProcessName|ItemID|RevID|WFAttachType
ECO-500|EX-2001|A|TARGET
DATA
set +e
QV_FAULT_INJECT="FLOW_create_process:store=920009" "$UPLOAD" -m=WORKFLOW -i=fault.txt -cfg=workflow.cfg >out.txt 2>err.txt
set -e
expect_in fault.log "FLOW_create_process failed!"
grep -qE "FLOW_create_process failed! line \[[0-9]+\], file \[nuv_upl/upload_workflow.cpp\]" fault.log ||
    fail "the error line does not name the source file by its place in the source tree"
expect_in err.txt "FILE: nuv_upl/upload_workflow.cpp, LINE: "
expect_in fault.log "WF PROCESS CREATE FAILED"
[ "$(count_class Job)" = "$JOBS" ] || fail "failed creation left a process"
[ "$(count_class Task)" = "$TASKS" ] || fail "failed creation left tasks"
[ "$(count_class ReleaseStatus)" = "$STATUSES" ] || fail "failed creation left a status"
expect_in fault.rep "ECO-500|EX-2001|A|TARGET"

# 7. Participant columns of an item line: a user and a resource pool, the pool made once.
cat > part.txt <<'DATA'
!|ItemID|RevID|R:Reviewer.PARTICIPANT.USER|R:ResponsibleParty.PARTICIPANT.RESOURCE_POOL
EX-2001|A|alice|Engineering/Designer
EX-2002|A|alice|Engineering/Designer
DATA
printf 'UPDATE ITEMS = ON\nUPDATE REVS = ON\n' > part.cfg
run_upload -i=part.txt -cfg=part.cfg
expect_in part.log "Finished Successfully."
[ "$(count_class Participant)" = 4 ] || fail "expected four participants"
[ "$(count_class ResourcePool)" = 1 ] || fail "the resource pool was not reused"
dump_has ResourcePool 'Role "Designer"' || fail "pool without its role"
dump_has Participant 'assignee = ' || fail "participant without assignee"
# 8. A folder's contents attached to a process: found (the one item filed there), empty, not found.
printf 'TOP FOLDER = Archive\nTOP FOLDER TYPE = Folder\n' > fc.cfg
printf '!|Folder\nBox\nEmpty\n' > fc_create.txt
run_upload -i=fc_create.txt -cfg=fc.cfg -m=FOLDER_CREATE
printf '!|ItemID|Folder\nEX-2001|Archive/Box\n' > fc_insert.txt
run_upload -i=fc_insert.txt -m=FOLDER_INSERT
cat workflow.cfg >> fc.cfg
cat > fc.txt <<'DATA'
!|WFProcessName|WFProcessTpl|FolderContents
ECO-600|TwoStepReview|Box
ECO-601|TwoStepReview|Empty
ECO-602|TwoStepReview|NoSuchFolder
DATA
FOLDERS=$(count_class Folder)
run_upload -m=WORKFLOW -i=fc.txt -cfg=fc.cfg
expect_in fc.log "CONTENTS FOLDER FOUND (1)"
expect_in fc.log "EMPTY CONTENTS FOLDER"
expect_in fc.log "CONTENTS FOLDER NOT FOUND"
expect_in fc.log "The Contents Folder 'NoSuchFolder' was not found!"
grep -qF 'attachment ' <<<"$(job_dump ECO-600)" || fail "the folder's item was not attached to ECO-600"
[ "$(count_class Folder)" = "$FOLDERS" ] || fail "the lookup made a folder"
expect_in fc.rep "ECO-602|TwoStepReview|NoSuchFolder"
# The folder's line again without UPDATE WF PROCESS: ECO-600 holds the folder's item, the line is
# done; with one more item filed there, it is not when the folder's objects share one process. When
# each object has a process of its own (the default), the new item gets its own ECO-600.
grep -v 'UPDATE WF PROCESS' fc.cfg > fc_found.cfg
printf '!|WFProcessName|WFProcessTpl|FolderContents\nECO-600|TwoStepReview|Box\n' > fc_found.txt
run_upload -m=WORKFLOW -i=fc_found.txt -cfg=fc_found.cfg
expect_rc 0
expect_in fc_found.log "Finished Successfully."
[ ! -f fc_found.rep ] || { cat fc_found.log; fail "the folder's line left undone with its item in the process"; }
printf '!|ItemID|Folder\nEX-2002|Archive/Box\n' > fc_insert2.txt
run_upload -i=fc_insert2.txt -m=FOLDER_INSERT
cp -a site site.fc
{ cat fc_found.cfg; echo 'WORKFLOW INDIVIDUAL PROCESSES = OFF'; } > fc_shared.cfg
run_upload -m=WORKFLOW -i=fc_found.txt -cfg=fc_shared.cfg
expect_in fc_found.log "WF process 'ECO-600' exists and UPDATE WF PROCESS is OFF: the objects of this line are not attached!"
expect_rep fc_found.rep fc_found.txt
rm -rf site fc_found.rep && mv site.fc site
run_upload -m=WORKFLOW -i=fc_found.txt -cfg=fc_found.cfg
expect_rc 0
[ ! -f fc_found.rep ] && [ "$(dump Job | grep -c '^  object_name = "ECO-600"$')" = 2 ] ||
    { cat fc_found.log; dump Job; fail "the folder's new item did not get an ECO-600 of its own"; }
# 9. A process made on its last line whose making fails: its earlier lines fail with it and reach
#    the repeat file in the data file's order, so that the corrected repeat file, run again with
#    UPDATE WF PROCESS off, makes the process with the objects of every line.
printf 'CREATE WF PROCESS = ON\n' > late.cfg
cat > late.txt <<'DATA'
!|WFProcessName|WFProcessTpl|ItemID|RevID|WFInitiate
ECO-700|NoSuchTemplate|EX-2001|A|NO
ECO-700|NoSuchTemplate|EX-2002|A|NO
ECO-700|NoSuchTemplate|EX-2001|B|YES
DATA
run_upload -m=WORKFLOW -i=late.txt -cfg=late.cfg
expect_in late.log "WF PROCESS CREATE FAILED"
expect_in late.log "WF process 'ECO-700' was not created: the objects of this line are not attached!"
expect_rep late.rep late.txt
sed 's/NoSuchTemplate/TwoStepReview/' late.rep > late_fixed.txt
run_upload -m=WORKFLOW -i=late_fixed.txt -cfg=late.cfg
expect_rc 0
expect_in late_fixed.log "(3) -> TARGET"
[ "$(job_dump ECO-700 | grep -c 'attachment TARGET')" = 3 ] || fail "the corrected rerun left objects out of ECO-700"
# The same with the item lines of the item mode.
sed 's/ECO-700/ECO-701/' late.txt > late_items.txt
run_upload -i=late_items.txt -cfg=late.cfg
expect_in late_items.log "WF PROCESS CREATE FAILED"
expect_rep late_items.rep late_items.txt
sed 's/NoSuchTemplate/TwoStepReview/' late_items.rep > late_items_fixed.txt
run_upload -i=late_items_fixed.txt -cfg=late.cfg
expect_rc 0
[ "$(job_dump ECO-701 | grep -c 'attachment TARGET')" = 3 ] || fail "the corrected item rerun left objects out of ECO-701"
echo "workflow scenarios passed"
