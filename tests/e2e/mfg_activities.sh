#!/usr/bin/env bash
# Activities after the manufacturing example: an ActTime value is read as the number it begins
# with, so that such an activity is made and later lines can name it as predecessor; a value with
# no number is the row's error. Traced, the flow of predecessors and the form and dataset steps say
# what they do.
set -euo pipefail
E2E_TAG=mfg_activities
source "$(dirname "$0")/e2e_common.bash"
plant_example_site
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0

# 1. ActTime values: value|time stored ("-" when the activity must not be made).
cat > times.txt <<'DATA'
!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActTime|ActPreds
PR-100|A|OP-120|A|Hours|2.5h|
PR-100|A|OP-120|A|Minutes|12.5 min|Hours
PR-100|A|OP-120|A|Garbage|abc|
PR-100|A|OP-120|A|After|1|Minutes,Hours
DATA
DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/times_trace.txt" DEBUG_FILE_REPLACE=1 run_upload -m=MFG -i=times.txt -cfg=mfg.cfg
expect_rc 0
for line in "Activity Time from input file \[2\.5h\] = \[2\.500000\]" "Predecessor Activity \[1\] = \[Minutes\]"; do
    grep -Eq "^ +$line\$" times_trace.txt || fail "trace line '$line'"
done
while IFS='|' read -r act time; do
    if [ "$time" = - ]; then
        attr_of MEActivity OP-120/A contents | grep -F -- "MEActivity \"$act\"" >/dev/null && fail "$act was made"
    else
        [ "$(attr_of MEActivity "$act" time)" = "$time" ] || fail "$act: time '$(attr_of MEActivity "$act" time)'"
    fi
done <<'CASES'
Hours|2.5
Minutes|12.5
Garbage|-
After|1
CASES
grep -F "Garbage" times.log | head -1 | grep -F "(Errno" >/dev/null || fail "the Garbage row carries no error"
grep -F "'abc'" times.log | grep -F "ActTime" >/dev/null || fail "no error naming the ActTime column"
[ "$(grep -vc '^!' times.rep)" = 1 ] && grep -q '|Garbage|' times.rep || { cat times.rep >&2; fail "repeat file"; }
attr_of MEActivity Minutes predecessors | grep -F -- 'MEActivity "Hours"' >/dev/null || fail "flow of Minutes"
[ "$(attr_of MEActivity After predecessors | grep -o MEActivity | wc -l)" = 2 ] || fail "flow of After"

# 2. Traced: the flow of found activities (.REPLACE with one name unknown, then with none), the
#    form and dataset steps without a name, and a dataset already in its activity.
printf 'UPDATE ACTIVITIES = ON\nACTIVITY FORM TYPE = GenericForm\nACTIVITY DATASET TYPE = Text\n' > upd.cfg
cat > flow.txt <<'DATA'
!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActPreds.REPLACE|FormName|DsetName
PR-100|A|OP-110|A|Tighten|Nowhere,Mount wheels,NULL||
PR-100|A|OP-110|A|Mount wheels|Prepare frame||Wheel instructions
PR-100|A|OP-110|A|Prepare frame|||
DATA
DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/trace.txt" DEBUG_FILE_REPLACE=1 \
    run_upload -m=MFG -i=flow.txt -cfg=upd.cfg
expect_rc 0
for line in "pszPredecessorValueIn = \[Nowhere,Mount wheels,NULL\]" "szSuccessorName = \[Tighten\]" \
    "iPredListCount = \[3\]" "iPredFieldIsReplace = \[1\]" "iPredFieldIsRemove  = \[0\]" \
    "Processing predecessor 1 = 'Nowhere'" "No Activity Flow Predecessor found \[Nowhere\]" \
    "Processing predecessor 2 = 'Mount wheels'" "iReplacePred = \[1\]" \
    "Attempting to Add Activity Flow:  Successor \[Tighten\] -> Predecessor \[Mount wheels\]" \
    "Found \[2\] existing predecessors for the current successor" "Not REPLACE or i > 0" "REPLACE set or No pred tag" \
    "Processing predecessor 3 = 'NULL'" "Neither Add or Remove is set!" "ADD is off" \
    "On first predecessor with replace set\.  Removing all existing predecessors\.\.\." \
    "Removing Predecessor Activity \[1\] = \[Prepare frame\]"; do
    grep -Eq "^ +$line\$" trace.txt || fail "trace line '$line'"
done
for reason in "NUV_UPL_mfg_add_form_to_activity (No Form Name)" "NUV_UPL_mfg_activity_add_dataset (No Dataset Name)" \
    "NUV_UPL_mfg_add_activity_flow (No Predecessor supplied)"; do
    expect_in trace.txt "LEAVE Function \"$reason()\"  }"
done
# "Nowhere" is not found: nothing is removed; Mount wheels is added; the later NULL does nothing.
[ "$(attr_of MEActivity Tighten predecessors | grep -o 'MEActivity "[^"]*"' | tr '\n' ';')" = \
    'MEActivity "Prepare frame";MEActivity "Mount wheels";' ] || fail "flow of Tighten: $(attr_of MEActivity Tighten predecessors)"
# The dataset already in Mount wheels reads as the dataset flow reads a dataset it finds.
grep -F "Wheel instructions" flow.log | grep -F "ALREADY EXISTS" >/dev/null || fail "found dataset row"
echo "mfg_activities: ok"
