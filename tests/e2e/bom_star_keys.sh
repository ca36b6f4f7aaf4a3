#!/usr/bin/env bash
# A key value "*" only chooses among the occurrences there (those that store a value): it gives no
# value to a new one, so a "*" line that finds nothing adds nothing, in every mode that adds a child
# it does not find and in the process structure of MFG lines, unless the occurrence it adds holds a
# value all the same (another column, the program or the child gives it), which its key then finds
# on the next run. The line that adds nothing fails, its line goes to the repeat file (where the
# value can be given), and the same file run again makes nothing either; a "*" line that finds an
# occurrence still updates it. A quantity key "NULL" chooses the occurrence without a
# quantity and not the one "as required", which "*" chooses as one that holds a value.
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\n' > create.cfg
# Every parent holds X of quantity 1, find number 10; N is only an item.
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo'
    for p in SA SB SC SD SE SF SG SH SI SJ SK SL SM SN SO SP SQ ST SU; do printf '%s|A|X|A|1|10\n' $p; done
} > create.txt
printf '!|ItemID|RevID\nN|A\nQ|A\n' > items.txt
run_upload -i=items.txt -cfg=create.cfg
expect_rc 0
run_upload -m=BOM -i=create.txt -cfg=create.cfg
expect_rc 0

# twice NAME MODE PARENT WANT REFUSED: the file run twice (bom_reruns); a line refused for its "*"
# key (REFUSED 1) is refused on both runs.
twice() {
    local star=""
    [ "$5" != 1 ] || star="matches no occurrence, and gives a new one no value: none is added!"
    bom_reruns 2 "$1" "$2" "$3" "$4" "$star"
}

# 1. Each shape run twice: the "*" line finds no occurrence of N, adds none (N has no description),
#    fails with its row word and error, counted, and is the whole repeat file; X is left as it was.
#    Q has no structure yet: the line makes none.
while IFS='#' read -r p mode option fields extra header line want; do
    printf 'UPDATE BOMS = ON\nCREATE BOMS = ON\nBOM UPDATE OPTION = %s\n' "$option" > star.cfg
    [ -z "$fields" ] || printf 'BOM UPDATE ID FIELDS = %s\n' "$fields" >> star.cfg
    [ -z "$extra" ] || printf "$extra" >> star.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|%s\n%s\n' "$header" "$line" > star.txt
    twice star "$mode" "$p" "$want" 1
done <<'CASES'
SA#BOM#UPDATE OCCURRENCES#ChildID,Qty##Qty|SeqNo#SA|A|N|A|*|20#X 1 10 null
SB#BOM#UPDATE OCCURRENCES#ChildID##BL:bl_quantity.BOM_OCC_KEY|SeqNo#SB|A|N|A|*|20#X 1 10 null
SC#BOM#UPDATE ALL OCCURRENCES#ChildID##BL:qty_as_required.BOM_OCC_KEY|SeqNo#SC|A|N|A|*|20#X 1 10 null
SD#BOM#UPDATE ALL OCCURRENCES#ChildID,SeqNo##SeqNo|Qty#SD|A|N|A|*|3#X 1 10 null
SE#BOM#UPDATE OCCURRENCES#ChildID##BL:occ_type.BOM_OCC_KEY|Qty#SE|A|N|A|*|3#X 1 10 null
SF#BOM#UPDATE OCCURRENCES#ChildID,AbsOccID##AbsOccID|Qty#SF|A|N|A|*|3#X 1 10 null
SG#BOM#REPLACE ALL OCCURRENCES###BL:bl_sequence_no.BOM_OCC_KEY|Qty#SG|A|N|A|*|3#X 1 10 null
SH#BOM_ADD#ADD OCCURRENCES###BL:bl_sequence_no.BOM_OCC_KEY|Qty#SH|A|N|A|*|3#X 1 10 null
SL#BOM_ADD#ADD OCCURRENCES##USE PS CREATE OCC = ON\n#BL:bl_sequence_no.BOM_OCC_KEY|Qty#SL|A|N|A|*|3#X 1 10 null
SQ#BOM#UPDATE OCCURRENCES#ChildID,Qty##Qty|OccQty#SQ|A|N|A|*|2#X 1 10 null
ST#BOM#UPDATE OCCURRENCES#ChildID##I:object_desc.BOM_OCC_KEY|SeqNo#ST|A|N|A|*|20#X 1 10 null
Q#BOM#UPDATE OCCURRENCES#ChildID,Qty##Qty|SeqNo#Q|A|N|A|*|20#
CASES
[ "$(dump_lines PSBOMViewRevision '"Q/A-view"')" = 0 ] || fail "Q got a view revision"

# 2. A "*" key that the occurrence added holds a value of (another column of the line gives it, the
#    program numbers it under BOM AUTO SET FIND NO, the child's id through the line or its item):
#    the key finds it again, so the second run adds nothing.
while IFS='#' read -r p option fields extra header line want; do
    printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = %s\n' "$option" > given.cfg
    [ -z "$fields" ] || printf 'BOM UPDATE ID FIELDS = %s\n' "$fields" >> given.cfg
    [ -z "$extra" ] || printf "$extra" >> given.cfg
    printf '!|ParentID|ParentRev|ChildID|ChildRev|%s\n%s\n' "$header" "$line" > given.txt
    twice given BOM "$p" "$want" 0
done <<'CASES'
SJ#UPDATE OCCURRENCES#ChildID##BL:bl_sequence_no.BOM_OCC_KEY|SeqNo#SJ|A|N|A|*|20#X 1 10 null,N -1 20 null
SK#UPDATE OCCURRENCES#ChildID,Qty##Qty|BL:bl_quantity#SK|A|N|A|*|4#X 1 10 null,N 4 null null
SM#UPDATE OCCURRENCES#ChildID,SeqNo#BOM AUTO SET FIND NO = ON\n#Qty|SeqNo#SM|A|N|A|3|*#X 1 10 null,N 3 20 null
SN#UPDATE ALL OCCURRENCES#ChildID#BOM AUTO SET FIND NO = ON\n#BL:bl_sequence_no.BOM_OCC_KEY|Qty#SN|A|N|A|*|3#X 1 10 null,N 3 20 null
SO#UPDATE OCCURRENCES#ChildID##BL:bl_item_item_id.BOM_OCC_KEY|SeqNo#SO|A|N|A|*|20#X 1 10 null,N -1 20 null
SP#REPLACE ALL OCCURRENCES##USE PS CREATE OCC = ON\n#BL:bl_item_item_id.BOM_OCC_KEY|SeqNo#SP|A|N|A|*|20#N -1 20 null
SU#UPDATE OCCURRENCES#ChildID##I:item_id.BOM_OCC_KEY|SeqNo#SU|A|N|A|*|20#X 1 10 null,N -1 20 null
CASES

# 3. A "*" line that finds an occurrence storing a value updates it, and adds nothing.
printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM UPDATE ID FIELDS = ChildID,Qty\n' > found.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nSI|A|X|A|*|20\n' > found.txt
twice found BOM SI "X 1 20 null" 0
expect_in found.log "OCCURRENCE UPDATED"

# 4. C as required (find number 10) and C without a quantity (20): "NULL" under ChildID,Qty takes
#    the one without, "*" the one as required; a second run changes nothing more.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nRQ|A|C|A|A|10\nRQ|A|C|A||20\n' > rq.txt
run_upload -m=BOM -i=rq.txt -cfg=create.cfg
expect_rc 0
[ "$(bom_occs RQ)" = "C -1 10 true,C -1 20 null" ] || fail "RQ made as $(bom_occs RQ)"
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nRQ|A|C|A|NULL|99\nRQ|A|C|A|*|77\n' > nullkey.txt
cp found.cfg nullkey.cfg
twice nullkey BOM RQ "C -1 77 true,C -1 99 null" 0
expect_not_in nullkey.log "OCC NOT FOUND"

# 5. The operations of a process, keyed by OpID and Qty: a "*" quantity adds no operation, on the
#    new process and on every later run.
printf 'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > mfg.cfg
printf 'BOM UPDATE ID FIELDS = OpID,Qty\n' >> mfg.cfg
printf '!~ProcID~ProcRevID~OpID~OpRevID~Qty\nP600~A~OP10~A~*\n' > mfg.txt
twice mfg MFG P600 "" 1
echo "bom_star_keys: ok"
