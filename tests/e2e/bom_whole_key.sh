#!/usr/bin/env bash
# What a line adds is judged by its whole key, every column of it, as the search of the next run
# reads it: an occurrence its own key would not find (another column gives the key's property
# another value, an item or revision value the child does not hold, another item's id) is taken
# back and the line refused, its error naming the key column and its value; every run of the file
# then leaves what the first left. Keys read together find what the line's own write leaves (an
# "as required" flag key with an empty quantity key finds the occurrence as required without a
# number). A ChildID "*" names no child unless both pre-delete options make it a wildcard. A line
# whose key finds another child's occurrence writes its child values on the child it names. Find
# numbers set by the program follow what the view holds. What a line updates is judged alike, and
# an update line searches by its key on a view the run has just made as on an older one. Each file
# runs three times on one site.
E2E_TAG=bom_whole_key
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"preferences": {"NUV_IMP_Bom_Format": "parent_child", "NUV_IMP_View_Type": "view",
                 "SCOPEOccEffMode": "unified"},
 "classes": [{"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\n' > create.cfg
# Every parent holds X of quantity 1, find number 10; N and M (named "m-name") are only items.
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    for p in W1 W2 W3 W4 W5 W6 W7 W8 W9 WA WB WN; do printf '%s|A|X|A|1|10\n' $p; done
} > create.txt
printf '!|ItemID|RevID|Name\nN|A|N\nM|A|m-name\nQ|A|Q\nC|A|C\n' > items.txt
run_upload -i=items.txt -cfg=create.cfg
expect_rc 0
run_upload -m=BOM -i=create.txt -cfg=create.cfg
expect_rc 0

# 1. parent#option#ID fields#header#line#occurrences after each run#error (none: added once)
while IFS='#' read -r p option fields header line want error; do
    printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = %s\n' "$option" > key.cfg
    [ -z "$fields" ] || printf 'BOM UPDATE ID FIELDS = %s\n' "$fields" >> key.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|%s\n%s\n' "$header" "$line" > key.txt
    bom_reruns 3 key BOM "$p" "$want" "$error"
done <<'CASES'
W1#UPDATE OCCURRENCES##BL:qty_as_required.BOM_OCC_KEY|BL:bl_quantity.BOM_OCC_KEY#W1|A|C|A|yes|#X 1 10 null,C -1 null true#
W2#UPDATE OCCURRENCES##BL:qty_as_required.BOM_OCC_KEY|BL:bl_quantity.BOM_OCC_KEY#W2|A|C|A|yes|NULL#X 1 10 null,C -1 null true#
W3#UPDATE OCCURRENCES##BL:bl_quantity.BOM_OCC_KEY|Qty#W3|A|N|A|5|7#X 1 10 null#Key column 'BL:bl_quantity.BOM_OCC_KEY' holds "5", which would not find the occurrence added (it holds "7"): none is added!
W4#UPDATE OCCURRENCES##BL:bl_sequence_no.BOM_OCC_KEY|SeqNo#W4|A|N|A|5|7#X 1 10 null#Key column 'BL:bl_sequence_no.BOM_OCC_KEY' holds "5", which would not find the occurrence added (it holds "7"): none is added!
W5#UPDATE ALL OCCURRENCES#ChildID,Qty#Qty|BL:qty_as_required#W5|A|N|A||yes#X 1 10 null#Key column 'Qty' holds "", which would not find the occurrence added (it holds
W6#UPDATE OCCURRENCES##I:object_desc.BOM_OCC_KEY|SeqNo#W6|A|N|A|zzz|20#X 1 10 null#Key column 'I:object_desc.BOM_OCC_KEY' holds "zzz", which would not find the occurrence added (it holds ""): none is added!
W7#UPDATE OCCURRENCES##I:object_name.BOM_OCC_KEY|SeqNo#W7|A|M|A|NULL|20#X 1 10 null#Key column 'I:object_name.BOM_OCC_KEY' holds "NULL", which would not find the occurrence added (it holds "m-name"): none is added!
W8#UPDATE OCCURRENCES##BL:bl_item_item_id.BOM_OCC_KEY|SeqNo#W8|A|N|A|Q|20#X 1 10 null#Key column 'BL:bl_item_item_id.BOM_OCC_KEY' holds "Q", which would not find the occurrence added (it holds "N"): none is added!
W9#UPDATE OCCURRENCES##BL:qty_as_required.BOM_OCC_KEY|Qty#W9|A|N|A|no|A#X 1 10 null#Key column 'BL:qty_as_required.BOM_OCC_KEY' holds "no", which would not find the occurrence added
WA#UPDATE OCCURRENCES##BL:bl_quantity.BOM_OCC_KEY|Qty#WA|A|N|A|7|7#X 1 10 null,N 7 null null#
WB#UPDATE OCCURRENCES#ChildID,SeqNo#SeqNo|I:object_name.BOM_OCC_KEY#WB|A|M|A|20|m-name#X 1 10 null,m-name -1 20 null#
CASES

# 2. An operation of a process is added by the same step and judged alike.
printf 'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > mfg.cfg
printf '!~ProcID~ProcRevID~OpID~OpRevID~BL:bl_quantity.BOM_OCC_KEY~Qty\nP700~A~OP70~A~5~7\n' > mfg.txt
bom_reruns 3 mfg MFG P700 "" "Key column 'BL:bl_quantity.BOM_OCC_KEY' holds \"5\", which would not find the occurrence added (it holds \"7\"): none is added!"

# 3. A ChildID "*" without both pre-delete options names no child: refused, on a new view (WX has
#    none before the first run) and on every later run, which leave X as the first made it.
printf 'UPDATE BOMS = ON\nCREATE BOMS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > star.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nWX|A|X|A|1\nWX|A|*|A|2\n' > star.txt
for run in 1 2 3; do
    run_upload -m=BOM -i=star.txt -cfg=star.cfg
    expect_rc 0
    [ "$(bom_occs WX)" = "X 1 null null" ] || { cat star.log >&2; fail "WX, run $run: $(bom_occs WX)"; }
    expect_in star.log "ChildID \"*\" names no child"
    printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nWX|A|*|A|2\n' > want.rep
    expect_rep star.rep want.rep
done
[ "$(dump_lines Item 'item_id = "*"')" = 0 ] || fail "an item \"*\" was made"

# 4. A key without ChildID finds X's occurrence at find number 10 for a line naming N: the line's
#    child value is N's, and X keeps none; the occurrence found takes the quantity.
printf 'UPDATE BOMS = ON\nUPDATE ITEMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM UPDATE ID FIELDS = SeqNo\n' > named.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|I:n_whole\nWN|A|N|A|3|10|7\n' > named.txt
x_whole=$(attr_of Item X n_whole item_id)
for run in 1 2 3; do
    run_upload -m=BOM -i=named.txt -cfg=named.cfg
    expect_rc 0
    [ "$(bom_occs WN)" = "X 3 10 null" ] || { cat named.log >&2; fail "WN, run $run: $(bom_occs WN)"; }
    [ "$(attr_of Item N n_whole item_id)" = 7 ] || { cat named.log >&2; fail "N's n_whole, run $run: $(attr_of Item N n_whole item_id)"; }
    [ "$(attr_of Item X n_whole item_id)" = "$x_whole" ] || { cat named.log >&2; fail "X's n_whole, run $run: $(attr_of Item X n_whole item_id)"; }
    expect_not_in named.log "X / A"
done

# 5. REPLACE ALL OCCURRENCES numbering its children: each run numbers from what the view holds
#    once the old occurrences are gone, as the first did.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = REPLACE ALL OCCURRENCES\nBOM AUTO SET FIND NO = ON\n' > renumber.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty\nWR|A|X|A|1\nWR|A|Y|A|2\n' > renumber.txt
printf '!|ItemID|RevID\nY|A\n' > y.txt
run_upload -i=y.txt -cfg=create.cfg
expect_rc 0
for run in 1 2 3; do
    run_upload -m=BOM -i=renumber.txt -cfg=renumber.cfg
    expect_rc 0
    [ "$(bom_occs WR)" = "X 1 10 null,Y 2 20 null" ] || { cat renumber.log >&2; fail "WR, run $run: $(bom_occs WR)"; }
done

# 6. On a view the run has just made, a line whose whole key finds an occurrence an earlier line of
#    the run added updates it, as on a view made before: the file run three times on one parent, and
#    in a chain of one-line batches on another, leaves what one run leaves. A key that tells the
#    lines apart adds each; REPLACE ALL OCCURRENCES, which has no key, adds every line anew on each
#    run. A line whose update leaves the occurrence its own key no longer finds is refused and the
#    update undone (it comes last: a parent or view made by a refused first line would go with it,
#    and the parent's next lines would follow it).
#    parent#mode#option#ID fields#header#lines (;)#occurrences after each run#error of the last line
while IFS='#' read -r p mode option fields header lines want error; do
    sep='|'
    if [ "$mode" = MFG ]; then
        sep='~'
        printf 'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\n' > view.cfg
    else
        printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\n' > view.cfg
    fi
    printf 'BOM UPDATE OPTION = %s\n' "$option" >> view.cfg
    [ -z "$fields" ] || printf 'BOM UPDATE ID FIELDS = %s\n' "$fields" >> view.cfg
    head="!${sep}ParentID${sep}ParentRev${sep}ChildID${sep}ChildRev${sep}$header"
    [ "$mode" = BOM ] || head="!${sep}ProcID${sep}ProcRevID${sep}OpID${sep}OpRevID${sep}$header"
    for site in "$p" "${p}C"; do
        printf '%s\n%s\n' "$head" "$lines" | tr ';' '\n' | sed "s/^$p$sep/$site$sep/" > view.txt
        printf '%s\n%s\n' "$head" "${lines##*;}" | sed "s/^$p$sep/$site$sep/" > want.rep
        if [ "$mode" = MFG ]; then
            # the process and its operation stand before, unlinked: the lines after a refused first
            # line find them again (a process the refused line made would go with it, and so would
            # its lines, "SAME PROCESS/REV")
            printf '!~ProcID~ProcRevID~OpID~OpRevID\n%s~A~%s~A\n' "$site" "$(cut -d~ -f3 <<<"${lines%%;*}")" > prep.txt
            : > prep.cfg
            run_upload -m=MFG -i=prep.txt -cfg=prep.cfg
            expect_rc 0
        fi
        rm -f view.rep view.log view_1_*
        for run in 1 2 3; do
            if [ "$site" = "$p" ]; then
                run_upload -m="$mode" -i=view.txt -cfg=view.cfg
                expect_rc 0
            else
                [ "$run" = 1 ] || break
                batches -m="$mode" -i=view.txt -cfg=view.cfg -batch_size=1
                # the batches' logs and repeat files read as one
                cat view_1_*.log > view.log
                if ls view_1_*.rep >/dev/null 2>&1; then
                    { echo "$head"; grep -hv '^!' view_1_*.rep; } > view.rep
                fi
            fi
            [ "$(bom_occs "$site")" = "$want" ] || { cat view.log >&2; fail "$site, run $run: $(bom_occs "$site")"; }
            if [ -n "$error" ]; then
                expect_in view.log "$error"
                [ -f view.rep ] || { cat view.log >&2; fail "$site, run $run: no repeat file"; }
                expect_rep view.rep want.rep
            else
                [ ! -f view.rep ] || { cat view.log >&2; fail "$site, run $run: a repeat file"; }
            fi
        done
    done
done <<'CASES'
VA#BOM#UPDATE OCCURRENCES##SeqNo|Qty#VA|A|C|A|10|1;VA|A|C|A|20|2#C 2 20 null#
VB#BOM#UPDATE ALL OCCURRENCES##SeqNo|Qty#VB|A|C|A|10|1;VB|A|C|A|20|2#C 2 20 null#
VC#BOM#UPDATE OCCURRENCES#ChildID,SeqNo#SeqNo|Qty#VC|A|C|A|10|1;VC|A|C|A|20|2#C 1 10 null,C 2 20 null#
VD#BOM#UPDATE OCCURRENCES##BL:bl_sequence_no.BOM_OCC_KEY|Qty#VD|A|C|A|10|1;VD|A|C|A|20|2#C 1 10 null,C 2 20 null#
VE#BOM#REPLACE ALL OCCURRENCES##SeqNo|Qty#VE|A|C|A|10|1;VE|A|C|A|20|2#C 1 10 null,C 2 20 null#
VF#BOM#UPDATE OCCURRENCES##Qty|BL:bl_quantity.BOM_OCC_KEY#VF|A|C|A|5|5;VF|A|C|A|7|5#C 5 null null#Key column 'BL:bl_quantity.BOM_OCC_KEY' holds "5", which would not find the occurrence
VG#BOM#UPDATE ALL OCCURRENCES##Qty|BL:bl_quantity.BOM_OCC_KEY#VG|A|C|A|5|5;VG|A|C|A|7|5#C 5 null null#Key column 'BL:bl_quantity.BOM_OCC_KEY' holds "5", which would not find the occurrence
VH#MFG#UPDATE OCCURRENCES##SeqNo~Qty#VH~A~OPH~A~10~1;VH~A~OPH~A~20~2#OPH 2 20 null#
VI#MFG#UPDATE OCCURRENCES##Qty~BL:bl_quantity.BOM_OCC_KEY#VI~A~OPI~A~5~5;VI~A~OPI~A~7~5#OPI 5 null null#Key column 'BL:bl_quantity.BOM_OCC_KEY' holds "5", which would not find the occurrence
CASES

# 7. The same search reaches the other steps of an update line on a view the run has just made: a
#    Predecessor finds the line an earlier line of the run added (no warning, set on the first run
#    as on the later ones), and a line asking for a delete finds nothing to delete and adds
#    nothing. Three runs on one parent, and a chain of one-line batches on another.
# The occurrences of a parent that have a predecessor: preds PARENT.
preds() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{m=0} $1=="parent_bvr" && $NF==bvr {m=1}
    $1=="predecessors" && m && $0 !~ /\[\]$/ {n++} END {print n + 0}'; }
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM UPDATE DELETE FIELD = Action\nBOM UPDATE DELETE VALUE = DELETE\n' > pred.cfg
for site in VP VPC; do
    printf '!|ParentID|ParentRev|ChildID|ChildRev|SeqNo|Qty|Predecessor|Action\n%s|A|X|A|10|1||\n%s|A|Y|A|20|1|X|\n%s|A|Z|A|30|1||DELETE\n' \
        $site $site $site > pred.txt
    rm -f pred.log pred_1_*
    for run in 1 2 3; do
        if [ "$site" = VP ]; then
            run_upload -m=BOM -i=pred.txt -cfg=pred.cfg
            expect_rc 0
        else
            [ "$run" = 1 ] || break
            batches -m=BOM -i=pred.txt -cfg=pred.cfg -batch_size=1
            cat pred_1_*.log > pred.log
        fi
        [ "$(bom_occs $site)" = "X 1 10 null,Y 1 20 null" ] || { cat pred.log >&2; fail "$site, run $run: $(bom_occs $site)"; }
        [ "$(preds $site)" = 1 ] || { cat pred.log >&2; fail "$site, run $run: $(preds $site) predecessors"; }
        expect_not_in pred.log "not found among the listed child lines"
        expect_in pred.log "Could not delete"
    done
done

echo "bom_whole_key: ok"
