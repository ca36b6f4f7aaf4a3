#!/usr/bin/env bash
# The numeric BOM columns: a Qty or OccQty value that begins with a number reads as that number
# (the quantity its leading decimal number, the occurrence count its leading integer); a value with
# no number at all is a row error naming the column and makes no occurrence; Qty values beginning
# with a capital A mean "as required" (lower-case "as required" is no number); SeqNo is text.
source "$(dirname "$0")/e2e_common.bash"
make_site

# P's occurrences as "child qty as-required seq", one a line, sorted.
occs() { dump PSOccurrence | awk '
    /^PSOccurrence /{if (c) print c, q, a, s; c=q=a=s=""}
    $1=="child_item" {c=$NF} $1=="qty" {q=$3} $1=="qty_as_required" {a=$3} $1=="seq_no" {s=$3}
    END {if (c) print c, q, a, s}' | tr -d '"' | sort; }
# A row error of the log names the value and the column: row_error VALUE COLUMN.
row_error() { grep -E "^	ERROR \([0-9]+\): .*'$1'.*$2" "$LOG" >/dev/null || { cat "$LOG" >&2; fail "no row error for '$1' naming $2"; }; }

cat > create.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
CREATE BOMS = ON
VIEW TYPE = view
CFG
# One child a line: its value of Qty, SeqNo and OccQty, and below what each makes.
cat > create.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|OccQty
P|A|N01|A|2.5 pcs|10|
P|A|N02|A|3x|0020|2 each
P|A|N03|A|As Required|10A|
P|A|N04|A|as required||
P|A|N05|A|abc||
P|A|N06|A|1e2||
P|A|N07|A|.5||.5
P|A|N08|A|0x10||
P|A|N09|A|1||abc
P|A|N10|A|1||2.7
P|A|N11|A|NULL|NULL|
P|A|N12|A|-1||
P|A|N13|A|1|A-1|0
P|A|N14|A| 4||3 pcs
P|A|N15|A|inf||
P|A|N16|A|||
DATA
run_upload -m=BOM -bf=parent_child -i=create.txt -cfg=create.cfg
expect_rc 0
want='N01 2.5 null 10
N02 3 null 0020
N02 3 null 0020
N03 -1 true 10A
N06 100 null null
N07 0.5 null null
N08 0 null null
N10 1 null null
N10 1 null null
N11 -1 null 
N13 1 null A-1
N14 4 null null
N14 4 null null
N14 4 null null
N16 -1 null null'
[ "$(occs)" = "$want" ] || { cat create.log >&2; diff <(echo "$want") <(occs) >&2; fail "occurrences made"; }
LOG=create.log
row_error "as required" Qty
row_error abc Qty
row_error abc OccQty
row_error -1 Qty
row_error inf Qty
expect_in create.log "Occs             CREATED          - Successfully: [15], 	Failed: [5], Errors: [0]"
printf '%s\n' '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|OccQty' 'P|A|N04|A|as required||' 'P|A|N05|A|abc||' \
    'P|A|N09|A|1||abc' 'P|A|N12|A|-1||' 'P|A|N15|A|inf||' > want.rep
expect_rep create.rep want.rep

# The update reads Qty the same way: a leading number is the quantity, no number is a row error and
# the quantity stays.
cat > update.cfg <<'CFG'
UPDATE BOMS = ON
BOM UPDATE OPTION = UPDATE OCCURRENCES
VIEW TYPE = view
CFG
cat > update.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty
P|A|N01|A|7 pcs
P|A|N06|A|as required
DATA
run_upload -m=BOM -bf=parent_child -i=update.txt -cfg=update.cfg
expect_rc 0
occs | grep_all -qx 'N01 7 null 10' || fail "N01 not updated to 7: $(occs | grep N01)"
occs | grep_all -qx 'N06 100 null null' || fail "N06 changed: $(occs | grep N06)"
LOG=update.log
row_error "as required" Qty
expect_in update.log "Occs             UPDATED          - Successfully: [1], 	Failed: [1]"
echo PASS
