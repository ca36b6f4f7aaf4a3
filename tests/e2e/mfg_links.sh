#!/usr/bin/env bash
# The product root of a process revision and the occurrences its operations consume, after the
# manufacturing example: a second root is refused as a row, not as an error; an occurrence far
# below its root is found and consumed; the process line of a consumption gets its appearance path
# node; traced, the root link and the consumption say what they do.
set -euo pipefail
E2E_TAG=mfg_links
source "$(dirname "$0")/e2e_common.bash"
plant_example_site
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0

# 1. PR-100/A has BK-100/A as its product root: another item revision as root is refused. The row
#    says so and counts it as not found; no error is stored, so the line is not repeated.
printf '!|ProcID|ProcRevID|ProductTargetID|ProductTargetRevID\nPR-100|A|FR-200|A\n' > second.txt
run_upload -m=MFG -i=second.txt -cfg=mfg.cfg
expect_rc 0
grep -F "FR-200 / A" second.log | grep -F "MULTIPLE TARGET LINKS EXIST" > row.txt || fail "no refusal row"
expect_not_in row.txt "(Errno"
expect_not_in second.log "Only 1 target root"
[ ! -e second.rep ] || { cat second.rep >&2; fail "a refused second root went to the repeat file"; }
expect_in second.log "Mfg Target       NOT FOUND        - "
dump OrdaRelation | grep -B2 'RelationType "ORDA_METarget"' | grep -F -- 'ItemRevision "FR-200"' >/dev/null &&
    fail "the second root was linked"

# 2. A product structure 70 levels deep (DP-0 over DP-1 over ... DP-70): DP-70 is consumed by
#    OP-110 of PR-100/A.
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|SeqNo'
    for i in $(seq 0 69); do echo "DP-$i|A|DP-$((i + 1))|A|10"; done
} > deep_bom.txt
run_upload -m=BOM -i=deep_bom.txt -cfg=bom.cfg
expect_rc 0
[ "$(count_class PSOccurrence)" -ge 70 ] || fail "the deep structure was not built"
printf '!|ProcID|ProcRevID|ProductTargetID|ProductTargetRevID|ProcChildID|TargetChildID|OccType\n' > deep.txt
printf 'PR-100|A|DP-0|A|OP-110|DP-70|MeConsummed\n' >> deep.txt
run_upload -m=MFG -i=deep.txt -cfg=mfg.cfg
expect_rc 0
expect_in deep.log "CONSUMED OCC OK"
expect_not_in deep.log "TARGET OCC NOT FOUND"
consumed() { dump PSOccurrence | awk -v b="\"$1\"" '/^PSOccurrence/ {p=0} $1=="parent_bvr" && $NF==b {p=1} p'; }
consumed OP-110/A-view | grep -F -- 'ItemRevision "DP-70"' >/dev/null || fail "DP-70 not consumed by OP-110"

# 3. Every consumption also gives the process line (OP-110 under PR-100, "Bike assembly") its appearance path node.
dump MEAppearancePathNode | grep -F 'MEProcess "Bike assembly"' >/dev/null ||
    { dump MEAppearancePathNode >&2; fail "no appearance path node of a process line"; }

# 3b. A consumption that fails leaves no appearance path node: its process line OP-130, new under
#     PR-100, gets none when the occurrence to consume is not found (nor when its save fails); the
#     corrected line then consumes it and gives OP-130 its node (DP-70 has its own already).
printf '!|ProcID|ProcRevID|OpID|OpRevID|OpName\nPR-100|A|OP-130|A|Packing\n' > op130.txt
run_upload -m=MFG -i=op130.txt -cfg=mfg.cfg
expect_rc 0
nodes=$(count_class MEAppearancePathNode)
printf '!|ProcID|ProcRevID|ProductTargetID|ProductTargetRevID|ProcChildID|TargetChildID|OccType\n' > gone.txt
printf 'PR-100|A|DP-0|A|OP-130|DP-99|MeConsummed\n' >> gone.txt
run_upload -m=MFG -i=gone.txt -cfg=mfg.cfg
expect_rc 0
expect_in gone.log "TARGET OCC NOT FOUND"
[ "$(count_class MEAppearancePathNode)" = "$nodes" ] || fail "a failed consumption left an appearance path node"
sed 's/DP-99/DP-70/' gone.txt > found.txt
QV_FAULT_INJECT="TREE_save_window=515193" run_upload -m=MFG -i=found.txt -cfg=mfg.cfg
expect_rc 0
expect_in found.log "CONSUME OCC FAILED"
[ "$(count_class MEAppearancePathNode)" = "$nodes" ] || fail "a consumption whose save failed left an appearance path node"
run_upload -m=MFG -i=found.txt -cfg=mfg.cfg
expect_rc 0
expect_in found.log "CONSUMED OCC OK"
[ "$(count_class MEAppearancePathNode)" = $((nodes + 1)) ] || fail "the consumption made $(count_class MEAppearancePathNode) nodes, $nodes before"

# 4. Traced: the root link says which root it connects and why it stops; the search of a line says
#    which lines it checks.
printf '!|ProcID|ProcRevID|ProductTargetID|ProductTargetRevID|PlantTargetID|PlantTargetRevID\n' > traced.txt
printf 'PR-100|A|BK-100|A|PLANT-1|A\nPR-100|A|FR-200|A||\nPR-100|A|||PLANT-1|\n' >> traced.txt
DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/trace.txt" DEBUG_FILE_REPLACE=1 \
    run_upload -m=MFG -i=traced.txt -cfg=mfg.cfg
expect_rc 0
for line in "Connecting Product Root\.\.\." "Connecting Plant Root\.\.\." "Checking for Plant Relation Type = \[ORDA_MEWorkArea\]" \
    "Target relation already exists\." "No Need to link Target to Process Root again!" "Object class = \[ItemRevision\]" \
    "Only 1 target root can be linked!"; do
    grep -Eq "^ *$line\$" trace.txt || fail "trace line '$line'"
done
for reason in "A different root target is already linked!" "No Target Root ID & No Target Root Rev ID!" \
    "No Target Root Rev ID!"; do
    expect_in trace.txt "LEAVE Function \"NUV_UPL_mfg_link_structure_roots ($reason)()\"  }"
done
echo "mfg_links: ok"
