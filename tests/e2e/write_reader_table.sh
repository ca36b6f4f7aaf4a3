#!/usr/bin/env bash
# Every value a line searches by is read as the line's write reads it, and a line takes only what it
# made. Each row's file runs three times on one site: what it makes is made once, no good line is
# refused or undone, and what the line did not make keeps its values.
#   - BOM keys with a case modifier: the fast lookup by item id or find number reads the key as the
#     write does, so a rerun finds the occurrences its first run added;
#   - a BL: date column, plain or a key, in the DATE FORMAT: written as a date, found again;
#   - a RUX key with .UPPER: "g-1" and "G-1" are one object, stored as the modifiers read them;
#   - a substitute line whose child is not in the parent: an occurrence of the substitute item it
#     did not make keeps its values, the child is added, and the rerun substitutes it and then
#     finds its own substitute; an occurrence of the substitute item that holds every value the
#     line writes (quantity, note, occurrence type, find number as written whatever its case
#     modifier, absolute occurrence id) is the line's, one that differs in any is not;
#   - a manufacturing line that makes its process: the view the process revision's making made is
#     the line's, and the operations go in; a later run meets the view as the BOM options say.
# TABLE_ROWS (names) narrows a run down to some rows.
set -euo pipefail
E2E_TAG=write_reader_table
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"preferences": {"NUV_IMP_Bom_Format": "parent_child", "NUV_IMP_View_Type": "view",
                 "SCOPEOccEffMode": "unified"},
 "classes": [{"name": "PSOccurrence", "attributes": [{"name": "o_date", "type": "date"}]},
             {"name": "SiteGauge", "parent": "RUX_object", "attributes": [
                 {"name": "gauge_id", "type": "string", "max": 64, "index": true},
                 {"name": "location", "type": "string", "max": 64}]}]}
JSON
make_site --site-file site.json

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\n' > create.cfg
{
    echo '!|ItemID|RevID|Name'
    for i in P1 P2 P3 P4 P5 P6 P7 P8 C1 C2 C Y N; do printf '%s|A|%s\n' $i $i; done
} > items.txt
run_upload -i=items.txt -cfg=create.cfg
expect_rc 0
# P5 holds C (1, find number 10) and Y (1, 30), made before the rows.
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nP5|A|C|A|1|10\nP5|A|Y|A|1|30\n' > p5.txt
run_upload -m=BOM -i=p5.txt -cfg=create.cfg
expect_rc 0
# P6 holds C (1, 10, the note "x") and Y (1, 20); P7 two C, the second of the type Reference; P8
# C (1, A5).
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|ON:Note|OccType'
    printf '%s\n' 'P6|A|C|A|1|10|x|' 'P6|A|Y|A|1|20||' 'P7|A|C|A|1|10|x|' 'P7|A|C|A|1|30|x|Reference' \
        'P8|A|C|A|1|A5||'
} > p6_8.txt
run_upload -m=BOM -i=p6_8.txt -cfg=create.cfg
expect_rc 0

# The probes: a parent's occurrences (bom_occs), their dates, the gauges.
dated() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{if (m) print c, d; m=0; c=d="-"}
    $1=="parent_bvr" && $NF==bvr {m=1} $1=="child_item" {c=$NF} $1=="o_date" {d=$3}
    END {if (m) print c, d}' | tr -d '"' | paste -sd, -; }
# A parent's occurrences with their notes and types: "child quantity find-number note type".
noted() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{if (m) print c, q, s, n, t; m=0; c=q=s=n=t="-"}
    $1=="parent_bvr" && $NF==bvr {m=1}
    $1=="child_item" {c=$NF} $1=="qty" {q=$3} $1=="seq_no" {s=($3=="\"\"" ? "null" : $3)}
    $1=="note_texts" {n=($3=="[]" ? "-" : $3)} $1=="occ_type" {t=($3=="null" ? "-" : $NF)}
    END {if (m) print c, q, s, n, t}' | tr -d '"[]' | paste -sd, -; }
gauges() { dump SiteGauge | awk '$1=="gauge_id" || $1=="location" {sub(/^  [a-z_]+ = /, ""); print}' |
    tr -d '"' | paste -sd, -; }

UPD='CREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'
# name#mode#configuration#header#lines (;)#probe#after run 1#after runs 2 and 3#error of runs 2
# and 3 (none: no line of any run goes to the repeat file; else runs 2 and 3 repeat the whole file
# with it, and leave the site as run 1 left it)
while IFS='#' read -r name mode cfg header lines probe want1 want23 error; do
    [ -z "${TABLE_ROWS:-}" ] || [[ " $TABLE_ROWS " == *" $name "* ]] || continue
    printf '%b' "$cfg" > "$name.cfg"
    { echo "$header"; tr ';' '\n' <<<"$lines"; } > "$name.txt"
    for run in 1 2 3; do
        run_upload -m="$mode" -i="$name.txt" -cfg="$name.cfg"
        expect_rc 0
        want=$want23
        [ "$run" -gt 1 ] || want=$want1
        got=$($probe)
        [ "$got" = "$want" ] || { cat "$name.log" >&2; fail "$name, run $run: '$got', expected '$want'"; }
        if [ -n "$error" ] && [ "$run" -gt 1 ]; then
            expect_in "$name.log" "$error"
            expect_rep "$name.rep" "$name.txt"
        elif [ -f "$name.rep" ]; then
            cat "$name.log" >&2
            fail "$name, run $run: a repeat file"
        fi
    done
done <<CASES
item_upper#BOM#$UPD#!|ParentID|ParentRev|ChildID|ChildRev|Qty|BL:bl_item_item_id.BOM_OCC_KEY.UPPER#P1|A|C1|A|1|c1;P1|A|C2|A|2|c2#bom_occs P1#C1 1 null null,C2 2 null null#C1 1 null null,C2 2 null null#
seq_lower#BOM#$UPD#!|ParentID|ParentRev|ChildID|ChildRev|Qty|BL:bl_sequence_no.BOM_OCC_KEY.LOWER#P2|A|C1|A|1|A10;P2|A|C2|A|2|B20#bom_occs P2#C1 1 a10 null,C2 2 b20 null#C1 1 a10 null,C2 2 b20 null#
date#BOM#DATE FORMAT = %d.%m.%Y\n$UPD#!|ParentID|ParentRev|ChildID|ChildRev|Qty|BL:o_date#P3|A|C1|A|1|05.03.2026#dated P3#C1 2026-03-05#C1 2026-03-05#
date_key#BOM#DATE FORMAT = %d.%m.%Y\n$UPD#!|ParentID|ParentRev|ChildID|ChildRev|Qty|BL:o_date.BOM_OCC_KEY#P4|A|C1|A|1|06.03.2026;P4|A|C2|A|1|07.03.2026#dated P4#C1 2026-03-06,C2 2026-03-07#C1 2026-03-06,C2 2026-03-07#
rux_upper#RUX#CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteGauge\n#!|SiteGauge:gauge_id.KEY.UPPER|SiteGauge:location.LOWER#g-1|Hall A;G-1|Hall B#gauges#G-1,hall b#G-1,hall b#
subst#BOM#UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n#!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|SubstChildID#P5|A|N|A|5|20|C#bom_occs P5#C 1 10 null,Y 1 30 null,N 5 20 null#C 1 10 null,Y 1 30 null,C 5 20 null#
subst_note#BOM#UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n#!|ParentID|ParentRev|ChildID|ChildRev|Qty|ON:Note|SubstChildID#P6|A|N|A|1|left|C#noted P6#C 1 10 x -,Y 1 20 - -,N 1 null left -#C 1 10 x -,Y 1 20 - -,C 1 null left -#
subst_type#BOM#UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n#!|ParentID|ParentRev|ChildID|ChildRev|Qty|ON:Note|OccType|SubstChildID#P7|A|N|A|1|x|Reference|C#noted P7#C 1 10 x -,C 1 30 x Reference#C 1 10 x -,C 1 30 x Reference#
subst_seq_abs#BOM#UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n#!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo.LOWER|AbsOccID|SubstChildID#P8|A|N|A|1|A5|AB1|C#noted P8#C 1 A5 - -,N 1 A5 - -#C 1 A5 - -,C 1 A5 - -#
mfg_create#MFG#LINK OP TO PROCESS = ON\n#!~ProcID~ProcRevID~OpID~OpRevID#P100~A~OP10~A;P100~A~OP20~A#bom_occs P100#OP10 -1 null null,OP20 -1 null null#OP10 -1 null null,OP20 -1 null null#The Item Rev "P100/A" already has a Bom View Revision of type "view"
mfg_off#MFG#LINK OP TO PROCESS = ON\nCREATE BOMS = OFF\nUPDATE BOMS = OFF\n#!~ProcID~ProcRevID~OpID~OpRevID#P200~A~OP30~A#bom_occs P200#OP30 -1 null null#OP30 -1 null null#BVR EXISTS
CASES

echo "write_reader_table: ok"
