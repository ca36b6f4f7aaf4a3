#!/usr/bin/env bash
# Persistent-object mode end to end: the example creates gauges with a maker found by .FIND and a
# nested housing; the same file again updates and creates nothing; failing lines (unknown .CLASS
# class, a .CLASS cycle, a .FIND naming nothing, an over-long value) reach exactly the repeat file,
# keeping their gauges created with errors, and the corrected repeat file finishes the job; key
# values with SQL wildcards and quotes match only themselves; UPDATE RUX OBJECTS = OFF updates
# nothing; report mode changes nothing; an attribute the class lacks ends the run before any object
# is touched.
set -euo pipefail
E2E_TAG=rux
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init --site-file "$NUV_SOURCE_DIR/examples/rux_site.json" >/dev/null
cp "$NUV_SOURCE_DIR/examples/rux.cfg" "$NUV_SOURCE_DIR/examples/rux.txt" .

snapshot() { for c in SiteGauge SiteHousing SiteMaker; do dump "$c"; done > "$1"; }

# 1. The example: two gauges, each with its maker and a new housing.
run_upload -m=RUX -i=rux.txt -cfg=rux.cfg
expect_rc 0
expect_in rux.log "RuxObjs          CREATED          - Successfully: [4]"
[ ! -f rux.rep ] || { cat rux.rep; fail "repeat file after a clean run"; }
dump SiteGauge > dump1.txt
expect_in dump1.txt 'range_max = 250'
expect_in dump1.txt 'calibrated = 2026-04-15'
expect_in dump1.txt 'active = true'
expect_in dump1.txt 'active = false'
expect_in dump1.txt 'location = "Store"'
expect_in dump1.txt 'SiteMaker "MK-2"'
expect_in dump1.txt 'SiteHousing "H-1"'

# 2. The same file again: found and updated, nothing created, no error.
run_upload -m=RUX -i=rux.txt -cfg=rux.cfg
expect_rc 0
expect_in rux.log "RuxObjs          UPDATED          - Successfully: [4]"
expect_not_in rux.log "ERROR ("
[ "$(count_class SiteGauge)" = 2 ] && [ "$(count_class SiteHousing)" = 2 ] || fail "the rerun created objects"

# 3. Report mode and UPDATE RUX OBJECTS = OFF change nothing.
snapshot before.txt
sed 's/|250|/|999|/' rux.txt > changed.txt
run_upload -m=RUX -i=changed.txt -cfg=rux.cfg -report_file=report.out
expect_in changed.log "UPDATE is OFF"
snapshot after.txt
cmp -s before.txt after.txt || { diff before.txt after.txt; fail "report mode changed the site"; }
sed 's/^UPDATE RUX OBJECTS = .*/UPDATE RUX OBJECTS = OFF/' rux.cfg > off.cfg
run_upload -m=RUX -i=changed.txt -cfg=off.cfg
expect_rc 0
expect_in changed.log "UPDATE is OFF"
snapshot after.txt
cmp -s before.txt after.txt || { diff before.txt after.txt; fail "UPDATE RUX OBJECTS = OFF updated"; }

# 4. Failing lines reach exactly the repeat file; the corrected repeat file finishes the job
#    without making any gauge twice.
long=$(printf 'L%.0s' $(seq 1 70))
cat > bad.txt <<DATA
!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:maker.FIND=SiteMaker,maker_id|SiteGauge:housing.CLASS|SiteHousing:housing_code.KEY|SiteGauge:location
G-200|10|MK-1|NoSuchClass|H-3|
G-201|11|MK-1|SiteGauge|H-4|
G-202|12|MK-9|SiteHousing|H-5|
G-203|13|MK-1|SiteHousing|H-6|$long
G-204|14|MK-2|SiteHousing|H-7|
DATA
run_upload -m=RUX -i=bad.txt -cfg=rux.cfg
expect_in bad.log ".CLASS value 'NoSuchClass' names no class!"
expect_in bad.log ".CLASS 'SiteGauge' is already open on this line's nesting path!"
expect_in bad.log ".FIND value 'MK-9' of 'maker' names no object!"
[ "$(grep -vc '^!' bad.rep)" = 4 ] || { cat bad.rep; fail "the four failing lines belong in the repeat file"; }
expect_not_in bad.rep "G-204"
# Each failing line is undone whole, its gauge and housing with it (one failed creation each), G-203
# too, whose location is longer than the attribute takes: only G-204 and its housing are made.
expect_in bad.log "$(printf 'RuxObjs          CREATED          - Successfully: [2], \tFailed: [4], Errors: [0]')"
expect_in bad.log "Value of 'location' is longer than 64 characters"
# the undone lines' objects went with them: no later line reaches one of them
expect_not_in bad.log "Invalid object tag"
[ "$(count_class SiteGauge)" = 3 ] || fail "expected the 3 gauges, got $(count_class SiteGauge)"
sed -i -e 's/NoSuchClass/SiteHousing/' -e 's/|SiteGauge|H-4/|SiteHousing|H-4/' -e 's/MK-9/MK-2/' -e "s/$long/Bay 4/" bad.rep
cp bad.rep fixed.txt
run_upload -m=RUX -i=fixed.txt -cfg=rux.cfg
expect_rc 0
[ ! -f fixed.rep ] || { cat fixed.rep; fail "the corrected lines failed again"; }
[ "$(count_class SiteGauge)" = 7 ] || fail "expected 7 gauges, got $(count_class SiteGauge)"

# 5. Key values holding a quote, "%", "_" or ";" match only themselves.
cat > keys.txt <<'DATA'
!|SiteGauge:gauge_id.KEY|SiteGauge:range_max
G-1%|1
G-1_0|2
G';1|3
DATA
run_upload -m=RUX -i=keys.txt -cfg=rux.cfg
expect_rc 0
expect_in keys.log "RuxObjs          CREATED          - Successfully: [3]"
run_upload -m=RUX -i=keys.txt -cfg=rux.cfg
expect_in keys.log "RuxObjs          UPDATED          - Successfully: [3]"
dump SiteGauge > dump5.txt
expect_in dump5.txt 'range_max = 250'

# 6. An attribute that the class lacks, in a column or in the defaults, ends the run through the
#    common fatal exit before any object is touched.
snapshot before.txt
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:no_such_attr\nG-300|x\n' > noattr.txt
run_upload -m=RUX -i=noattr.txt -cfg=rux.cfg
expect_in noattr.log "Could not get attribute details for attr 'no_such_attr' in class 'SiteGauge'!"
cat noattr.log out.txt err.txt > noattr_all.txt
expect_in noattr_all.txt "515156"
printf 'RUX DEFAULT ATTRS FOR CLASS SiteGauge = colour=red\n' >> off.cfg
run_upload -m=RUX -i=keys.txt -cfg=off.cfg
expect_in keys.log "Could not get attribute details for attr 'colour' in class 'SiteGauge'!"
snapshot after.txt
cmp -s before.txt after.txt || fail "a header error touched objects"
# 7. Parents: a gauge made under an item revision is related to it and found among its children
#    on a rerun; a line whose parent item is not there finds no parent: it fails, with its row, and
#    goes to the repeat file.
printf '!|ItemID|ItemName\nRX-1|Rig one\n' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
run_upload -m=ITEMS -i=items.txt -cfg=items.cfg
expect_rc 0
printf '!|ItemID|RevID|SiteGauge:gauge_id.KEY|SiteGauge:range_max\nRX-1|A|G-900|5\nRX-9|A|G-901|6\n' > par.txt
cp rux.cfg par.cfg
echo "RELATION NAME = ORDA_specification" >> par.cfg
run_upload -m=RUX -i=par.txt -cfg=par.cfg
expect_in par.log "CREATED, RELATION PASTED"
expect_in par.log "PARENT ITEM NOT FOUND, NO PARENTS FOUND"
expect_in par.log "] NO PARENTS FOUND"
expect_rep par.rep <(printf '!|ItemID|RevID|SiteGauge:gauge_id.KEY|SiteGauge:range_max\nRX-9|A|G-901|6\n')
run_upload -m=RUX -i=par.txt -cfg=par.cfg
expect_in par.log "ATTACHED FOUND, UPDATED"
[ "$(dump_lines SiteGauge '"G-900"')" = 1 ] || fail "the gauge under the parent was made twice"

# 8. REGISTER APPLICATIONS in another mode: each application is registered and enabled once; a
#    second run finds them registered and says nothing.
printf 'CREATE ITEMS = ON\nSET BYPASS = ON\nREGISTER APPLICATIONS = GaugeTools,CalTools\n' > reg.cfg
printf '!|ItemID\nRX-5\n' > reg.txt
run_upload -i=reg.txt -cfg=reg.cfg
expect_rc 0
expect_in out.txt "Application 'GaugeTools' enabled."
expect_in out.txt "Application 'CalTools' enabled."
run_upload -i=reg.txt -cfg=reg.cfg
expect_rc 0
expect_not_in out.txt "enabled."
# 9. Key columns of int, date and logical attributes find by the value read as their type (the
#    date by DATE FORMAT); a rerun creates nothing twice; a value that is no date is a row error.
printf '!|SiteGauge:range_max.KEY|SiteGauge:calibrated.KEY|SiteGauge:active.KEY|SiteGauge:location\n600|2026-04-15|false|Bay 10\n41|2026-05-01|TRUE|Bay 11\n42|20x6|true|Bay 12\n' > typed.txt
run_upload -m=RUX -i=typed.txt -cfg=rux.cfg
expect_in typed.log "FOUND, UPDATED"
expect_in typed.log "The date '20x6' does not match"
expect_rep typed.rep <(head -1 typed.txt; grep -F '20x6' typed.txt)
dump SiteGauge | grep -A7 '"G-101"' | grep_all -q 'location = "Bay 10"' || fail "typed keys did not find G-101"
before=$(count_class SiteGauge)
run_upload -m=RUX -i=typed.txt -cfg=rux.cfg
[ "$(count_class SiteGauge)" = "$before" ] || fail "typed keys created objects on the rerun"
# A "*" is a wildcard of string keys only: in a number, logical or date key the line fails.
while IFS='|' read -r attr value code; do
    printf '!|SiteGauge:%s.KEY|SiteGauge:location\n%s|Bay 13\n' "$attr" "$value" > star.txt
    run_upload -m=RUX -i=star.txt -cfg=rux.cfg
    expect_in star.log "HDK 920$code"
    [ "$(grep -vc '^!' star.rep)" = 1 ] || fail "the '*' in the $attr key did not fail its line"
done <<'CASES'
range_max|6*|005
active|TR*|005
calibrated|2026-04-*|010
CASES
[ "$(count_class SiteGauge)" = "$before" ] || fail "a '*' in a typed key created a gauge"

# 10. With tracing on, the parent is dumped before UPDATE RUX OBJECTS = PARENT updates it, and the
#     key enquiry says why it ended early (a .FIND key naming no object).
sed 's/^UPDATE RUX OBJECTS = .*/UPDATE RUX OBJECTS = SiteGauge,PARENT/' par.cfg > parent.cfg
DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/parent.trc" run_upload -m=RUX -i=par.txt -cfg=parent.cfg
expect_in par.log "PARENT UPDATED"
sed -n "1,/STORE VALUE 'PARENT UPDATED'/p" parent.trc | grep -F '| object' | tail -4 > parent_dump.txt || true
expect_in parent_dump.txt '| object class             [ItemRevision]'
expect_in parent_dump.txt '| object_id_string         [RX-1/A]'
printf '!|SiteGauge:maker.KEY.FIND=SiteMaker,maker_id|SiteGauge:range_max\nMK-9|5\n' > findkey.txt
DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/findkey.trc" run_upload -m=RUX -i=findkey.txt -cfg=rux.cfg
expect_in findkey.log ".FIND key 'MK-9' names no object for class 'SiteGauge'!"
expect_in findkey.trc 'LEAVE Function "NUV_UPL_RUX_find_object( .FIND OBJECT NOT FOUND )'
echo "rux: ok"
