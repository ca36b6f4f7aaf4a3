#!/usr/bin/env bash
# A folder's contents under WORKFLOW INDIVIDUAL PROCESSES: each object gets a process of its own,
# all of one name. Run again, each object is judged against every process of the name: one that a
# process holds is done, so a rerun finds the file done (nothing made, nothing failed, no repeat
# file), with UPDATE WF PROCESS as without it, and no object is put in a second process of the name;
# an object not yet in any of them still gets its own.
set -euo pipefail
E2E_TAG=relwf_workflow_individual
source "$(dirname "$0")/e2e_common.bash"
make_site
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID\nV1|A\nV2|A\nV3|A\nV4|A\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
printf 'TOP FOLDER = Archive\nTOP FOLDER TYPE = Folder\n' > folders.cfg
printf '!|Folder\nBox\n' > box.txt
run_upload -i=box.txt -cfg=folders.cfg -m=FOLDER_CREATE
expect_rc 0
# file ITEM...: the items go into Archive/Box
file() {
    printf '!|ItemID|Folder\n' > file.txt
    printf '%s|Archive/Box\n' "$@" >> file.txt
    run_upload -i=file.txt -m=FOLDER_INSERT
    expect_rc 0
}
file V1 V2
{ cat folders.cfg; printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\n'
    printf 'WORKFLOW INDIVIDUAL PROCESSES = ON\n'; } > wf.cfg
{ cat wf.cfg; echo 'UPDATE WF PROCESS = ON'; } > wf_update.cfg
printf '!|WFProcessName|FolderContents\nJOBI|Box\n' > jobi.txt

# The objects held by the processes named JOBI, one line per process, its attachments' names sorted
# and joined by ",", the lines sorted.
jobs_text() {
    dump Job | awk '/^[A-Za-z]/ {if (n == "\"JOBI\"") print a; n = ""; a = ""}
        $1 == "object_name" {n = $3} $1 == "attachment" {a = a (a == "" ? "" : ",") $NF}
        END {if (n == "\"JOBI\"") print a}' | sort
}
# run NAME CFG JOBS: jobi.txt run with CFG goes in whole (no error, no repeat file), and the JOBI
# processes then hold JOBS (one entry per process, as jobs_text prints them, joined by " ").
run() {
    local name=$1 cfg=$2 jobs=$3
    cp jobi.txt "$name.txt"
    run_upload -m=WORKFLOW -i="$name.txt" -cfg="$cfg"
    expect_rc 0
    [ ! -f "$name.rep" ] && ! grep -qE '^	ERROR|NOT ATTACHED' "$name.log" ||
        { cat "$name.log"; fail "$name: the folder's line was not done"; }
    [ "$(jobs_text | paste -sd' ' -)" = "$jobs" ] || { cat "$name.log"; dump Job; fail "$name: the JOBI processes hold [$(jobs_text | paste -sd' ' -)], not [$jobs]"; }
}
# The first run makes one process for each object.
run first wf.cfg '"V1" "V2"'
expect_in first.log "WFProcess        CREATED          - Successfully: [2]"
# The same file again finds each object in a process of the name: nothing is made, nothing fails.
run again wf.cfg '"V1" "V2"'
expect_not_in again.log "WF PROCESS CREATED"
expect_not_in again.log "CREATED          - "
# No process of the name is taken for the others: the line finds them without a warning.
expect_not_in again.log "PROCESSs FOUND"
expect_not_in again.log "Using first found"
expect_in again.log "WF PROCESS FOUND"
# ... also with UPDATE WF PROCESS, which the repeat file of a line left undone was to go in with.
run again_update wf_update.cfg '"V1" "V2"'
expect_not_in again_update.log "WF PROCESS CREATED"
# An object filed since gets a process of its own, the others stay where they are; with and
# without UPDATE WF PROCESS.
file V3
run third wf.cfg '"V1" "V2" "V3"'
expect_in third.log "WFProcess        CREATED          - Successfully: [1]"
expect_not_in third.log "Using first found"
file V4
run fourth wf_update.cfg '"V1" "V2" "V3" "V4"'
expect_in fourth.log "WFProcess        CREATED          - Successfully: [1]"
# The kind counts: a process that holds an object as a target holds it as the reference a line asks
# for, but one that holds it as a reference does not hold the target asked: that object is not done
# and goes into no second process of the name.
printf '!|WFProcessName|FolderContents|WFAttachType\nJOBI|Box|REFERENCE\n' > jobi.txt
run as_reference wf.cfg '"V1" "V2" "V3" "V4"'
expect_not_in as_reference.log "WF PROCESS CREATED"
printf '!|WFProcessName|FolderContents|WFAttachType\nJOBR|Box|REFERENCE\n' > jobr.txt
run_upload -m=WORKFLOW -i=jobr.txt -cfg=wf.cfg
expect_rc 0
[ "$(dump Job | grep -c '^  object_name = "JOBR"$')" = 4 ] || { cat jobr.log; fail "the references did not get a JOBR each"; }
sed 's/|REFERENCE$/|TARGET/' jobr.txt > jobr_target.txt
run_upload -m=WORKFLOW -i=jobr_target.txt -cfg=wf.cfg
expect_rc 0
expect_rep jobr_target.rep jobr_target.txt
[ "$(grep -cE '^ +\[[0-9]+\] +Item +V[1-4] +NOT ATTACHED' jobr_target.log)" = 4 ] &&
    [ "$(dump Job | grep -c '^  object_name = "JOBR"$')" = 4 ] ||
    { cat jobr_target.log; dump Job; fail "a target asked of the objects JOBR holds as references"; }
echo "workflow individual-process scenarios passed"
