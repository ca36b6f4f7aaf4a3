#!/usr/bin/env bash
# The process structure that the BOM upload builds for MFG lines when the options name no occurrence
# key: an operation's occurrence under its process is found by the operation's id, so a second
# operation is added beside the first instead of being taken for it; a quantity key finds again the
# occurrences its first run made.
set -euo pipefail
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"
cat > key.cfg <<'CFG'
LINK OP TO PROCESS = ON
CREATE BOMS = ON
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE OCCURRENCES
CFG
# The child items of the occurrences under a view revision, in order.
occ_children() { dump PSOccurrence | awk -v b="\"$1\"" '/^PSOccurrence/ {p=0} $1=="parent_bvr" && $NF==b {p=1}
    p && $1=="child_item" {print $NF}' | tr '\n' ';'; }

printf '!~ProcID~ProcRevID~OpID~OpRevID\nP100~A~OP10~A\n' > one.txt
run_upload -m=MFG -i=one.txt -cfg=key.cfg
expect_rc 0
[ "$(occ_children P100/A-view)" = '"OP10";' ] || fail "first operation: $(occ_children P100/A-view)"

# The process's view revision exists now: each line is matched against the occurrences it holds.
printf '!~ProcID~ProcRevID~OpID~OpRevID\nP100~A~OP20~A\nP100~A~OP10~A\nP100~A~OP20~A\n' > two.txt
run_upload -m=MFG -i=two.txt -cfg=key.cfg
expect_rc 0
[ "$(occ_children P100/A-view)" = '"OP10";"OP20";' ] || fail "second operation: $(occ_children P100/A-view)"
# OP20 is not found at first and added; later lines update the occurrence of their own operation.
grep -F "MEOPRevision" two.log | sed 's/  */ /g' > rows.txt
expected=$'OP20 / A OCC NOT FOUND, ITEM FOUND, REV FOUND, ADD OCCURRENCE\nOP10/A OCCURRENCE UPDATED\nOP20/A OCCURRENCE UPDATED'
[ "$(sed -e 's/^ *\[[0-9]*\] MEOPRevision //' -e 's/ - .*$//' rows.txt)" = "$expected" ] || { cat rows.txt >&2; fail "rows"; }
expect_in two.log "Occs             UPDATED          - Successfully: [2], 	Failed: [0]"

# With tracing on, the steps of a line give the reasons of their early returns, and the occurrence
# effectivity echoes its options once, a line each.
printf '!~ProcID~ProcRevID~ProcType~OpID~OpRevID~ActName~EffID~EffStartDate\n' > traced.txt
printf 'P300~A~~OP30~A~Weld~EFF-30~01-Jan-2026 00:00\nP300~A~~OP30~A~Weld~~\nP301~A~NoSuchType~~~~~\n' >> traced.txt
DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/trace.txt" DEBUG_FILE_REPLACE=1 \
    run_upload -m=MFG -i=traced.txt -cfg=key.cfg
expect_rc 0
for reason in "NUV_UPL_mfg_process_get( Bad Process Type  )" "NUV_UPL_mfg_process_get( Same Process/Rev )" \
    "NUV_UPL_mfg_operation_get( Same Op/Rev )" "NUV_UPL_mfg_activity_get(Same activity)" \
    "nuv_upl_bom_set_predecessor (No Predecessor supplied)" "NUV_UPL_mfg_bop_add_occ_types (No Product ID!)"; do
    expect_in trace.txt "LEAVE Function \"$reason()\"  }"
done
for line in "Found same activity \[Weld\] in same op rev \[OP30/A\]" "Created Activity Successfully: Tag \[[0-9]+\]" \
    "gpszOccEffAttachOption      = \[LEAVE\]" "gpszOccEffUpdateDatesOption = \[REPLACE\]" \
    "gpszOccEffEndUnitDefault    = \[OPEN\]" "pszOccHasDateEff = \[(true|false)\]"; do
    grep -Eq "^ +$line\$" trace.txt || fail "trace line '$line'"
done

# A quantity key of the operations' occurrences, the Qty column that BOM UPDATE ID FIELDS names or
# a BL: quantity key column, is read as the quantity's write reads it ("2.0" finds the quantity 2,
# "NULL" the occurrence without one): the same file run twice adds nothing the second time.
occ_qtys() { dump PSOccurrence | awk -v b="\"$1\"" '/^PSOccurrence/ {if (p) print c, q; p=0; c=q="-"}
    $1=="parent_bvr" && $NF==b {p=1} $1=="child_item" {c=$NF} $1=="qty" {q=$3} END {if (p) print c, q}' |
    tr -d '"' | paste -sd, -; }
while IFS='#' read -r proc fields column; do
    sed '/BOM UPDATE ID FIELDS/d' key.cfg > qty.cfg
    [ -z "$fields" ] || printf 'BOM UPDATE ID FIELDS = %s\n' "$fields" >> qty.cfg
    printf '!~ProcID~ProcRevID~OpID~OpRevID~%s\n%s~A~OP10~A~2.0\n%s~A~OP20~A~NULL\n' "$column" "$proc" "$proc" > qty.txt
    for run in 1 2; do
        run_upload -m=MFG -i=qty.txt -cfg=qty.cfg
        expect_rc 0
        [ "$(occ_qtys "$proc/A-view")" = "OP10 2,OP20 -1" ] ||
            { cat qty.log >&2; fail "$proc, run $run: $(occ_qtys "$proc/A-view")"; }
        [ ! -f qty.rep ] || { cat qty.log >&2; fail "$proc, run $run: a repeat file"; }
    done
    expect_not_in qty.log "OCC NOT FOUND"
done <<'CASES'
P400#OpID,Qty#Qty
P401##BL:bl_quantity.BOM_OCC_KEY
CASES
echo "mfg_structure: ok"
