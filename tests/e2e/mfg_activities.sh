#!/usr/bin/env bash
# Activities after the manufacturing example, traced: the flow of predecessors and the form and
# dataset steps say what they do.
set -euo pipefail
E2E_TAG=mfg_activities
source "$(dirname "$0")/e2e_common.bash"
plant_example_site
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0

# The flow of found activities (.REPLACE with one name unknown, then with none), the form and
# dataset steps without a name, and a dataset already in its activity.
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
# The dataset already in Mount wheels is handed to the dataset flow as the line's: its row under the
# activity gives the dataset type alone, no name and no word of a search.
grep -A1 -E "MEActivity +Mount wheels +UPDATED" flow.log | tail -1 | grep_all -qE '^ +\[[0-9]+\] +Text +- $' ||
    { cat flow.log; fail "the row of the dataset already in its activity"; }
# No structure is built without LINK OP TO PROCESS, and the driver says so.
grep -qE "^ +Not building Process/Operation Structure: LINK OP TO PROCESS = \[0\], process = \[1\], operation = \[1\]$" \
    trace.txt || fail "no trace of the structure left unbuilt"
# The root links' results reach the trace; a line without a ProcRevID value skips the hook.
# (UPDATE LATEST REV: the process line without a revision id works on PR-100's latest revision; without
# it, it would make a revision its empty id never finds again, and be refused.)
cp upd.cfg links.cfg
printf 'LINK PRODUCT TO PROCESS = ON\nLINK PLANT TO PROCESS = ON\nUPDATE LATEST REV = ON\n' >> links.cfg
printf '!|ProcID|ProcRevID|OpID|OpRevID\nPR-100||OP-110|A\n' > links.txt
DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/links_trace.txt" DEBUG_FILE_REPLACE=1 run_upload -m=MFG -i=links.txt -cfg=links.cfg
expect_rc 0
for line in "NUV_UPL_mfg_link_structure_roots \(product\) returned \[0\]" \
    "NUV_UPL_mfg_link_structure_roots \(plant\) returned \[0\]" \
    "Not calling NUV_UPL_mfg_ic_get: no ProcID or no ProcRevID on the line"; do
    grep -Eq "^ +$line\$" links_trace.txt || fail "trace line '$line'"
done
# A dataset step whose activity's contents cannot be listed says so on leaving.
printf '!|ProcID|ProcRevID|OpID|OpRevID|ActName|DsetName\nPR-100|A|OP-110|A|Sand|Sand notes\n' > list.txt
QV_FAULT_INJECT="PLN_activity_list_all_children=515001" DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 \
    DEBUG_FILE_NAME="$WORK/list_trace.txt" DEBUG_FILE_REPLACE=1 run_upload -m=MFG -i=list.txt -cfg=upd.cfg
expect_rc 0
expect_in list_trace.txt 'LEAVE Function "NUV_UPL_mfg_activity_find_attachment( list children failed )()"  }'
expect_in list.log "PLN_activity_list_all_children failed!"
echo "mfg_activities: ok"
