#!/usr/bin/env bash
# The update options on a view the run makes: every line adds its child, as the first run of the
# file did before the view existed, whatever BOM UPDATE ADD OCCURRENCES and a BOM UPDATE DELETE
# FIELD without a value say (they speak of a view made before); a line whose key finds what an
# earlier line of the run added updates it. The rows and counts of such a view are those of its
# adds. A substitute line run again finds the substitute it put in and adds nothing. Each file runs
# more than once on one site.
E2E_TAG=bom_view_made
source "$(dirname "$0")/e2e_common.bash"
printf '{"preferences": {"NUV_IMP_Bom_Format": "parent_child", "NUV_IMP_View_Type": "view"}}\n' > site.json
make_site --site-file site.json

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID\nX|A\nY|A\nV|A\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0

# 1. option#ADD OCCURRENCES#DELETE FIELD (no DELETE VALUE): Q1.. made by the file's first run, its
#    two lines added then and found on the second run.
n=0
while IFS='#' read -r option add delete; do
    n=$((n + 1))
    printf 'CREATE ITEMS = PARENT\nCREATE REVS = PARENT\nCREATE BOMS = ON\nUPDATE BOMS = ON\n' > made.cfg
    printf 'BOM UPDATE OPTION = %s\nBOM UPDATE ADD OCCURRENCES = %s\n' "$option" "$add" >> made.cfg
    [ -z "$delete" ] || printf 'BOM UPDATE DELETE FIELD = %s\n' "$delete" >> made.cfg
    if [ -n "$delete" ]; then
        printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|Action\nQ%s|A|X|A|1|10|\nQ%s|A|Y|A|2|20|\n' $n $n
    else
        printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nQ%s|A|X|A|1|10\nQ%s|A|Y|A|2|20\n' $n $n
    fi > made.txt
    bom_reruns 2 made BOM "Q$n" "X 1 10 null,Y 2 20 null"
    expect_not_in made.log "NOT ADDING"
    expect_not_in made.log "Could not delete"
done <<'CASES'
UPDATE OCCURRENCES#OFF#
UPDATE OCCURRENCES#ON#Action
UPDATE OCCURRENCES#OFF#Action
UPDATE ALL OCCURRENCES#OFF#
UPDATE ALL OCCURRENCES#ON#Action
UPDATE ALL OCCURRENCES#OFF#Action
CASES

# 2. The rows and counts of a view the run makes are those of its adds: the same lines (a child
#    that does not exist, a quantity that is no number, a ChildID "*" without the pre-delete
#    options) on a new parent under UPDATE OCCURRENCES read as under the adding option; the "*"
#    line has its failure row and counts. The quantity is a key column, read before any search.
rows() { sed '/total lines read/q' "$1" | sed -n '/^====/,$p'; }
summary() { sed -n '/^Summary Report/,/warnings/p' "$1" | grep -v '^Log file' | sed 's/\[[A-Z]*\.rep\]//'; }
cp -a "$QV_DATA" base.site
for option in "ADD OCCURRENCES" "UPDATE OCCURRENCES"; do
    tag=${option%% *}
    rm -rf "$QV_DATA" && cp -a base.site "$QV_DATA"
    printf 'CREATE ITEMS = PARENT\nCREATE REVS = PARENT\nCREATE BOMS = ON\nUPDATE BOMS = ON\n' > $tag.cfg
    printf 'BOM UPDATE OPTION = %s\nBOM UPDATE ID FIELDS = ChildID,Qty\n' "$option" >> $tag.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\n' > $tag.txt
    printf 'R|A|%s|A|%s|%s\n' X 1 10 Z 2 20 Y abc 30 '*' 3 40 >> $tag.txt
    run_upload -m=BOM -i=$tag.txt -cfg=$tag.cfg
    expect_rc 0
    [ "$(bom_occs R)" = "X 1 10 null" ] || { cat $tag.log >&2; fail "$tag: $(bom_occs R)"; }
done
[ "$(rows ADD.log)" = "$(rows UPDATE.log)" ] ||
    { diff <(rows ADD.log) <(rows UPDATE.log) >&2 || true; fail "the rows of a view made under UPDATE OCCURRENCES are not its adds'"; }
[ "$(summary ADD.log)" = "$(summary UPDATE.log)" ] ||
    { diff <(summary ADD.log) <(summary UPDATE.log) >&2 || true; fail "the counts of a view made under UPDATE OCCURRENCES are not its adds'"; }
expect_in UPDATE.log "*                      BAD CHILD"
expect_in UPDATE.log "Bad              CHILDREN         - Successfully: [0], 	Failed: [2]"
# the child not found counts its lookup's failure, a bad child and an occurrence not made
expect_in UPDATE.log "Items            NOT FOUND        -                    	Failed: [1]"
expect_in UPDATE.log "Occs             CREATED          - Successfully: [1], 	Failed: [3]"
expect_not_in UPDATE.log "UPDATED"
#    A line whose key finds what an earlier line of the run added is that occurrence's update; when
#    it fails, the parent, whose view the run made, counts no "BVRs UPDATED".
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nR2|A|X|A|1|10\nR2|A|X|A|abc|20\n' > again.txt
printf 'CREATE ITEMS = PARENT\nCREATE REVS = PARENT\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > again.cfg
run_upload -m=BOM -i=again.txt -cfg=again.cfg
expect_rc 0
expect_not_in again.log "BVRs             UPDATED"

# 3. A substitute line: P holds X (10) and Y (20); the line puts V in X's place on its first run,
#    and every later run finds V there, by the key ChildID or ChildID,SeqNo, and adds nothing.
printf 'CREATE BOMS = ON\n' > sp.cfg
n=0
for fields in ChildID ChildID,SeqNo; do
    n=$((n + 1))
    p=SP$n
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\n%s|A|X|A|1|10\n%s|A|Y|A|1|20\n' $p $p > sp.txt
    printf 'CREATE ITEMS = PARENT\nCREATE REVS = PARENT\nCREATE BOMS = ON\n' > sp.cfg
    run_upload -m=BOM -i=sp.txt -cfg=sp.cfg
    expect_rc 0
    printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM UPDATE ID FIELDS = %s\n' $fields > subst.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|SubstChildID\n%s|A|X|A|2|10|V\n' $p > subst.txt
    bom_reruns 3 subst BOM $p "V 2 10 null,Y 1 20 null"
done

echo "bom_view_made: ok"
