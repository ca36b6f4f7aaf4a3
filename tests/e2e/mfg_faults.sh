#!/usr/bin/env bash
# Failures inside the MFG steps, made by the toolkit's fault injection: each one is reported on the
# row of the step that met it, stored as an error, and sends its line to the repeat file; nothing
# half-made is left behind and no row reads as success.
set -euo pipefail
E2E_TAG=mfg_faults
source "$(dirname "$0")/e2e_common.bash"
plant_example_site
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0
consumed_count() { dump_lines PSOccurrence 'OccurrenceType "MeConsummed"'; }
before="$(consumed_count)"
# The row of a data line that holds a text, with the row's error count after it.
row_of() { grep -F -- "$2" "$1" | sed -n 1p; }

# A process whose creation fails: its own row says so and carries the platform's errors.
printf '!|ProcID|ProcRevID\nPR-900|A\n' > create.txt
QV_FAULT_INJECT="PLN_create_process=515001" run_upload -m=MFG -i=create.txt -cfg=mfg.cfg
expect_rc 0
row_of create.log "PR-900 / A" | grep -F "CREATE FAILED" | grep -F "(Errno 1)" >/dev/null || fail "create failure row"
expect_in create.log "PLN_create_process failed!"
grep -F "PR-900|A" create.rep >/dev/null || fail "failed create not in the repeat file"

# A consumption whose appearance link fails: the window is closed unsaved, the row reads as failed.
printf '!|ProcID|ProcRevID|ProductTargetID|ProductTargetRevID|ProcChildID|TargetChildID|TargetChildSeqNo|OccType\n' > apn.txt
printf 'PR-100|A|BK-100|A|OP-120|WH-300|20|MeConsummed\n' >> apn.txt
QV_FAULT_INJECT="PRC_line_link_to_appearance=920016" run_upload -m=MFG -i=apn.txt -cfg=mfg.cfg
expect_rc 0
row_of apn.log "(PR-100)OP-120" | grep -F "CONSUME OCC FAILED" >/dev/null || fail "appearance failure row"
expect_in apn.log "Failed to Create APN"
expect_not_in apn.log "CONSUMED OCC OK"
expect_in apn.log "Occs             CREATED          - Successfully: [0], 	Failed: [1]"
[ "$(consumed_count)" = "$before" ] || fail "an unlinked consumption was saved"
grep -F "OP-120|WH-300" apn.rep >/dev/null || fail "failed consumption not in the repeat file"
# The same line without the fault consumes once; the repeat file is not written.
run_upload -m=MFG -i=apn.rep -cfg=mfg.cfg
expect_rc 0
expect_in apn.log "CONSUMED OCC OK"
[ "$(consumed_count)" = "$((before + 1))" ] || fail "the corrected consumption was not made once"

# An activity type that does not exist, twice: the activity the first line was to make went with its
# undo, so the second line repeats a failed one ("SAME BAD ACTIVITY") and follows it into the repeat
# file.
printf '!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActType\n' > badact.txt
printf 'PR-100|A|OP-120|A|Paint|NoSuchActType\nPR-100|A|OP-120|A|Paint|NoSuchActType\n' >> badact.txt
run_upload -m=MFG -i=badact.txt -cfg=mfg.cfg
expect_rc 0
expect_in badact.log "BAD/UNKNOWN TYPE"
[ "$(grep -c "BAD/UNKNOWN TYPE" badact.log)" = 1 ] || fail "the second bad activity line looked its type up again"
expect_in badact.log "SAME BAD ACTIVITY"
[ "$(grep -c "Paint" badact.rep)" = 2 ] || fail "both bad activity lines belong in the repeat file"

# A form that cannot be put into its new activity: ATTACH Failed with the errors, and the form is
# not in the activity's contents.
printf '!|ProcID|ProcRevID|OpID|OpRevID|ActName|FormName\nPR-100|A|OP-120|A|Polish|Polish sheet\n' > form.txt
QV_FAULT_INJECT="DIR_insert=515001@2" run_upload -m=MFG -i=form.txt -cfg=mfg.cfg
expect_rc 0
# The row of the form step gives its type and its failure (a form without a parent is not named);
# the form and its activity, made by the line, go with it.
row_of form.log "ATTACH Failed" | grep -E "GenericForm +ATTACH Failed" | grep -F "(Errno" >/dev/null ||
    fail "form attach failure row"
dump MEActivity | grep -F 'GenericForm "Polish sheet"' >/dev/null && fail "a failed form is in the activity"
grep -F "Polish sheet" form.rep >/dev/null || fail "failed form line not in the repeat file"

# A new activity whose predecessors cannot be set fails its line: the predecessor's error is stored
# on the activity's failure row, the line goes to the repeat file, and the activity is not kept.
while IFS='|' read -r act preds inject error; do
    printf '!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActPreds\nPR-100|A|OP-120|A|%s|%s\n' "$act" "$preds" > flow.txt
    QV_FAULT_INJECT="$inject" run_upload -m=MFG -i=flow.txt -cfg=mfg.cfg
    expect_rc 0
    row_of flow.log "$act" | grep -E "CREATE FAILED +- .*\(Errno" >/dev/null || fail "$act: activity row"
    expect_not_in flow.log "FLOW FAILED"
    expect_in flow.log "$error"
    ! attr_of MEActivity OP-120/A contents | grep_all -qF -- "MEActivity \"$act\"" || fail "$act was kept"
    grep -F "|$act|" flow.rep >/dev/null || fail "$act: line not in the repeat file"
done <<'CASES'
Buff|NoSuchActivity||Activity Predecessor 'NoSuchActivity' NOT FOUND!
Wipe|Inspect|PLN_activity_add_predecessor=515001|Failed to add predecessor 'Inspect'
CASES
echo "mfg_faults: ok"
