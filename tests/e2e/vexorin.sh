#!/usr/bin/env bash
# Classification mode end to end: the example classifies items; the same file again updates and
# creates nothing; a stand-alone classification object is created once, then deleted by uid; a uid
# that names an item deletes nothing; failing lines reach the repeat file; report mode changes
# nothing; UNCLASSIFY takes the classification off again.
set -euo pipefail
E2E_TAG=vexorin
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init >/dev/null
cp "$NUV_SOURCE_DIR/examples/vexorin.cfg" "$NUV_SOURCE_DIR/examples/vexorin.txt" .

uid_of_item() { dump Item | awk -v id="\"$1\"" '/^Item /{u=$2} $1=="item_id" && $3==id {print u}'; }
uid_of_txo() { dump TaxoObject | awk -v id="\"$1\"" '/^TaxoObject /{u=$2} $1=="txo_id" && $3==id {print u}'; }

# 1. The example: three items classified, each by a TXO with its values.
run_upload -m=VEXORIN -i=vexorin.txt -cfg=vexorin.cfg
expect_rc 0
expect_in vexorin.log "TXO CREATED, ATTR SET, ITEM CLASSIFIED"
expect_in vexorin.log "VexorinTXO       CREATED          - Successfully: [3]"
[ ! -f vexorin.rep ] || { cat vexorin.rep; fail "repeat file after a clean run"; }
[ "$(count_class TaxoObject)" = 3 ] || fail "expected 3 TXOs, got $(count_class TaxoObject)"
dump TaxoObject > dump.txt
expect_in dump.txt '["40", "brass"]'

# 2. The same file again: the single TXO of each item is updated, nothing created, no error.
sed -i 's/|40|brass/|42|bronze/' vexorin.txt
run_upload -m=VEXORIN -i=vexorin.txt -cfg=vexorin.cfg
expect_rc 0
expect_in vexorin.log "SINGLE TXO UPDATED"
expect_not_in vexorin.log "ERROR ("
[ "$(count_class TaxoObject)" = 3 ] || fail "rerun created TXOs"
dump TaxoObject > dump.txt
expect_in dump.txt '["42", "bronze"]'

# 3. A stand-alone TXO by id: created once, found again on a rerun.
cat > txo.txt <<'DATA'
!|TxoID|TaxoClassID|TaxoAttr:2001
BRG-1|100200|8.5
DATA
run_upload -m=VEXORIN -i=txo.txt -cfg=vexorin.cfg
expect_in txo.log "TXO CREATED, ATTR SET"
run_upload -m=VEXORIN -i=txo.txt -cfg=vexorin.cfg
expect_in txo.log "TXO UPDATED"
[ "$(count_class TaxoObject)" = 4 ] || fail "stand-alone TXO created twice"

# 4. Deleting by uid: a uid that names an item is refused and deletes nothing; the TXO's uid works.
item_uid=$(uid_of_item CL-3001)
txo_uid=$(uid_of_txo BRG-1)
cat > del.txt <<DATA
!|TxoPUID|TaxoClassID
$item_uid|DELETE
$txo_uid|DELETE
AAAAAAAAAAAAAA|DELETE
DATA
run_upload -m=VEXORIN -i=del.txt -cfg=vexorin.cfg
expect_in del.log "TXO DELETE FAILED"
expect_in del.log "TXO DELETED"
expect_in del.log "Could not find TXO Tag with PUID = [AAAAAAAAAAAAAA]"
[ -n "$(uid_of_item CL-3001)" ] || fail "an item was deleted through a TxoPUID"
[ "$(count_class TaxoObject)" = 3 ] || fail "expected 3 TXOs after the delete, got $(count_class TaxoObject)"
[ "$(grep -vc '^!' del.rep)" = 2 ] || { cat del.rep; fail "the two refused deletes belong in the repeat file"; }
# every DELETE line has its class row, the refused ones too
[ "$(grep -cE '^\([0-9]+\)\[[0-9]+\] Vexorin +DELETE +- $' del.log)" = 3 ] || { cat del.log; fail "a DELETE line without its class row"; }

# 5. Failing lines: unknown class (twice: the second line follows the first), values that do not convert, an
#    over-long TxoID, an empty class id, a number that is none ("nan"). The corrected repeat file
#    finishes the job.
long=$(printf 'T%.0s' $(seq 1 129))
cat > bad.txt <<DATA
!|ItemID|RevID|TaxoClassID|TxoID|TaxoAttr:1001
CL-4001|A|999999||1
CL-4002|A|999999||2
CL-4003|A|100100||abc
CL-4004|A|100100|$long|4
CL-4005|A|||5
CL-4006|A|100100||nan
DATA
run_upload -m=VEXORIN -i=bad.txt -cfg=vexorin.cfg
expect_in bad.log "Could not find class [999999]!"
# the second line of the missing class follows the first: the class is not looked up again
[ "$(grep -c "Could not find class \[999999\]!" bad.log)" = 1 ] || { cat bad.log; fail "the missing class looked up twice"; }
grep -q "^(0003)\[[0-9]*\] Vexorin  *999999  *SAME BAD CLASS" bad.log || { cat bad.log; fail "the second missing class line"; }
expect_in bad.log "Vexorin          NOT FOUND        -                    	Failed: [2]"
# the value refused after the line made its item and TXO: the line is undone whole, item and all
bad_row=$(grep "CL-4003" bad.log | grep -v "^!" || true)
grep -q "Vexorin TXO  *CL-4003  *TXO CREATE Failed" <<<"$bad_row" || { cat bad.log; fail "the refused TXO's row"; }
[ -z "$(uid_of_item CL-4003)" ] || { dump Item; fail "the refused line left its item"; }
# the two refused values ("abc" and "nan"), each one failure, and the two lines that fail before
# any step (a TxoID too long, no class id), each one failure of the object they were to make
expect_in bad.log "VexorinTXO       CREATED          - Successfully: [0], 	Failed: [4]"
[ -z "$(uid_of_item CL-4006)" ] || { dump Item; fail "the line refused for 'nan' left its item"; }
expect_in bad.log "longer than 128 characters"
expect_in bad.log "NO VEXORIN ID!"
[ "$(grep -vc '^!' bad.rep)" = 6 ] || { cat bad.rep; fail "repeat file should hold the six failed lines"; }
expect_in bad.log "The value 'nan' does not fit attribute '1001'"
sed -i -e 's/999999/100100/' -e 's/|abc$/|3/' -e 's/|nan$/|6/' -e "s/$long/CL-4004/" -e 's/^CL-4005|A||/CL-4005|A|100100|/' bad.rep
run_upload -m=VEXORIN -i=bad.rep -cfg=vexorin.cfg
expect_not_in bad.log "ERROR ("
[ "$(count_class TaxoObject)" = 9 ] || fail "corrected lines: expected 9 TXOs, got $(count_class TaxoObject)"

# 6. Report mode changes nothing.
dump TaxoObject > before.txt
run_upload -m=VEXORIN -i=vexorin.txt -cfg=vexorin.cfg -report_file=report.txt
expect_rc 0
dump TaxoObject > after.txt
cmp -s before.txt after.txt || fail "report mode changed classification objects"

# 7. UNCLASSIFY takes the item's classification off; the TXO stays.
cat > unclass.txt <<'DATA'
!|ItemID|RevID|TaxoClassID
CL-3002|A|UNCLASSIFY
DATA
run_upload -m=VEXORIN -i=unclass.txt -cfg=vexorin.cfg
expect_in unclass.log "ITEM UNCLASSIFIED"
run_upload -m=VEXORIN -i=unclass.txt -cfg=vexorin.cfg
expect_in unclass.log "NOT CLASSIFIED"
echo "vexorin: ok"
