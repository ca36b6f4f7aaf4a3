#!/usr/bin/env bash
# A batch never ends inside a group of lines that belong together: the lines of one workflow
# process, the consecutive lines of one item, those of one form that fill its table. A chain of batch runs gives the site what one full
# run gives, and a workflow process still waiting to be made when its lines end (at another
# process, at the end of the file, at the end of a batch) puts them in the repeat file.
source "$(dirname "$0")/e2e_common.bash"

# The attachment kinds of one process, in order: attachments NAME.
attachments() { block_of Job "$1" | awk '$1 == "attachment" { print $2 }' | paste -sd, -; }

# 1. The workflow example in batches of one data line: ECO-100 gathers a target on its first line
#    and is made on its second; the first batch takes both lines, the second starts at ECO-101.
items_example_site
cp "$EX"/workflow* .
batches -m=WORKFLOW -i=workflow.txt -cfg=workflow.cfg -batch_size=1
[ "$(attachments ECO-100)" = "TARGET,REFERENCE" ] || fail "ECO-100 holds [$(attachments ECO-100)]"
[ "$(attachments ECO-101)" = "TARGET" ] || fail "ECO-101 holds [$(attachments ECO-101)]"
[ "$(count_class Job)" = 2 ] || fail "expected two processes"
ls workflow_1_0000001_*.log workflow_1_0000003_*.log >/dev/null || fail "batches do not start at lines 1 and 3"
[ "$(ls workflow_1_*.log | wc -l)" = 2 ] || fail "expected two batches: $(ls workflow_1_*.log)"
cat workflow_1_*.log > batches.log
expect_not_in batches.log "WF PROCESS NOT CREATED"
expect_in batches.log "(1) -> TARGET, (1) -> REFERENCE"
! ls workflow*.rep >/dev/null 2>&1 || fail "a batch left a repeat file"

# 2. Processes that are never made (WFInitiate NO on all their lines): their lines are not done.
#    They go to the repeat file, each with an error under its own line numbers, whether the
#    process ends at another process's line, at the end of the file or at the end of a batch;
#    a line of theirs that failed on its own is there once.
cat > never.txt <<'DATA'
!|WFProcessName|ItemID|RevID|WFAttachType|WFInitiate
ECO-600|EX-2001|B|TARGET|NO
ECO-600|EX-9999|A|REFERENCE|NO
ECO-600|EX-2002|A|REFERENCE|NO
ECO-601|EX-2001|B|TARGET|YES
ECO-602|EX-2002|A|TARGET|NO
DATA
printf '%s\n' '!|WFProcessName|ItemID|RevID|WFAttachType|WFInitiate' 'ECO-600|EX-9999|A|REFERENCE|NO' \
    'ECO-600|EX-2001|B|TARGET|NO' 'ECO-600|EX-2002|A|REFERENCE|NO' 'ECO-602|EX-2002|A|TARGET|NO' > never.want
run_upload -m=WORKFLOW -i=never.txt -cfg=workflow.cfg
expect_rc 0
expect_rep never.rep never.want
expect_in never.log "[2, 3] WF process 'ECO-600' was not created: the objects of this line are not attached!"
expect_in never.log "[4, 4] WF process 'ECO-600' was not created: the objects of this line are not attached!"
expect_in never.log "[6, 5] WF process 'ECO-602' was not created: the objects of this line are not attached!"
expect_in never.log "Finished with [4] error(s)!"
[ "$(attachments ECO-601)" = "TARGET" ] || fail "ECO-601 not made"
[ -z "$(block_of Job ECO-600)$(block_of Job ECO-602)" ] || fail "a process was made without WFInitiate YES"

rm -f never.rep never*.log
batches -m=WORKFLOW -i=never.txt -cfg=workflow.cfg -batch_size=2
cat never_2_*.rep | grep -v '^!' > got.txt
grep -v '^!' never.want | diff -u - got.txt >&2 || fail "batches repeat other lines than one run"

# 3. The release example: one full run and a chain of one-line batches leave the same statuses.
#    The example's second line names the item of the first again and releases it with its own
#    status, as a line that finds the item does.
# CLASS NAME REV [STATUS NAMES] of every item and revision.
releases() {
    dump WorkspaceObject | awk '
        function out() { if (cls == "Item" || cls == "ItemRevision") print cls, name, rev, "[" st "]" }
        /^[A-Za-z]/ { out(); cls = $1; name = ""; rev = "-"; st = "" }
        $1 == "object_name" { name = $3 } $1 == "item_revision_id" { rev = $3 }
        $1 == "release_status_list" { st = $0; sub(/^ *release_status_list = /, "", st) }
        END { out() }' | sed 's/[A-Za-z0-9]\{14\} ReleaseStatus //g' | sort
}
cp "$EX"/release.cfg "$EX"/release_items.txt .
export QV_DATA="$WORK/full"
make_site
run_upload -i=release_items.txt -cfg=release.cfg
expect_rc 0
releases > full.txt
grep -qF 'Item "Bracket" - [["PreRelease"]]' full.txt || fail "RX-100 after one run: $(cat full.txt)"

export QV_DATA="$WORK/batched"
make_site
batches -i=release_items.txt -cfg=release.cfg -batch_size=1
releases > batched.txt
diff -u full.txt batched.txt >&2 || fail "batches gave other statuses than one run"
[ "$(ls release_items_1_*.log | wc -l)" = 2 ] || fail "expected two batches: $(ls release_items_1_*.log)"

# 4. The consecutive lines of one form that fill its table add their rows to it: they are one
#    group, and a chain of batches (of the lines given) fills the tables one run fills. A line that
#    fills no table between two lines of a form leaves the form the last one filled: the later line
#    adds its rows (a chain hands the form on to the next batch). A refused line between them does
#    not part them either: the line after it adds its rows as in a run without the refused line.
table_rows() { dump GenericFormRow | awk '$1 == "table_owner" {o = $NF} $1 == "pos" {print o ":" $3}' | paste -sd' ' -; }
printf 'FORM TYPE = GenericForm\nCREATE FORMS = ON\nUPDATE FORMS = ON\n' > table.cfg
while IFS='#' read -r case size lines want; do
    printf '!|FormName|F:line_items.TABLE_NAME=GenericFormRow|GenericFormRow:pos\n%s\n' "${lines//;/$'\n'}" > "$case.txt"
    export QV_DATA="$WORK/$case-one"
    make_site
    run_upload -m=FORMS -i="$case.txt" -cfg=table.cfg
    expect_rc 0
    [ "$(table_rows)" = "$want" ] || fail "$case, one run: rows [$(table_rows)], expected [$want]"
    export QV_DATA="$WORK/$case-chain"
    make_site
    batches -m=FORMS -i="$case.txt" -cfg=table.cfg -batch_size="$size"
    [ "$(table_rows)" = "$want" ] || fail "$case, a chain of batches: rows [$(table_rows)], expected [$want]"
done <<'CASES'
together#1#Ft1|a,b|1,2;Ft1|c|3;Ft2|d|4#"Ft1":1 "Ft1":2 "Ft1":3 "Ft2":4
no_form_between#1#Ft1|a,b|1,2;|x|9;Ft1|c|3#"Ft1":1 "Ft1":2 "Ft1":3
refused_between#2#Ft1|a,b|1,2;Ft2|x|nan;Ft1|c|3#"Ft1":1 "Ft1":2 "Ft1":3
CASES
echo PASS
