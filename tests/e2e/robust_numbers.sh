#!/usr/bin/env bash
# Numeric columns read the number a value begins with ("12x" is 12); a value with no number at all,
# one too large for its kind (said to be out of range) and a negative quantity are row errors naming
# the column, never stored as 0 or infinity.
E2E_TAG=numbers
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init --site-file "$NUV_SOURCE_DIR/examples/rux_site.json" >/dev/null

# 1. A whole-number attribute of a persistent object.
printf 'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteGauge\n' > rux.cfg
cat > gauges.txt <<'DATA'
!|SiteGauge:gauge_id.KEY|SiteGauge:range_max
N-1|abc
N-2|12x
N-3|99999999999
N-4|1e309
N-5|40
DATA
run_upload -m=RUX -i=gauges.txt -cfg=rux.cfg
# the write refuses them, in its own words, and the line is undone
expect_in gauges.log "'abc' is not a whole number for 'range_max'"
expect_in gauges.log "'99999999999' is out of range for 'range_max'"
expect_in gauges.log "$(printf 'RuxObjs          CREATED          - Successfully: [3], \tFailed: [2], Errors: [0]')"
[ "$(grep -vc '^!' gauges.rep)" = 2 ] || { cat gauges.rep; fail "the two bad lines belong in the repeat file"; }
# 12x is 12, and 1e309 the whole number 1 it begins with.
ranges="$(dump SiteGauge | awk '$1 == "range_max" && $3 != "null" {print $3}' | sort -n | tr '\n' ' ')"
[ "$ranges" = "1 12 40 " ] || fail "expected the ranges 1 12 40, got: $ranges"

# 2. BOM quantities: a number of 0 or more, or NULL. The good line comes first and makes the view:
#    each bad line after it fails on its own (the later lines of a view made by a failed line follow it).
printf '!|ItemID|RevID|Name\nNP-1|A|parent\nNC-1|A|child\n' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
run_upload -i=items.txt -cfg=bom.cfg
expect_rc 0
cat > bom.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo
NP-1|A|NC-1|A|2.5 pcs|40
NP-1|A|NC-1|A|abc|10
NP-1|A|NC-1|A|1e309|20
NP-1|A|NC-1|A|-2|30
NP-1|A|NC-1|A|as required|50
NP-1|A|NC-1|A|1e-400|60
DATA
run_upload -m=BOM -i=bom.txt -cfg=bom.cfg -bf=parent_child
expect_in bom.log "Value 'abc' of column 'Qty' is not a number!"
expect_in bom.log "Value '1e309' of column 'Qty' is out of range!"
expect_in bom.log "Value '-2' of column 'Qty' must be 0 or more!"
expect_in bom.log "Value 'as required' of column 'Qty' is not a number!"
expect_in bom.log "Value '1e-400' of column 'Qty' is out of range!"
# The bad lines made no occurrence (a corrected rerun adds each once); the good one has its quantity.
qtys="$(dump PSOccurrence | awk '$1 == "qty" {print $3}' | tr '\n' ' ')"
[ "$qtys" = "2.5 " ] || fail "expected one occurrence of quantity 2.5, got: $qtys"
[ "$(grep -vc '^!' bom.rep)" = 5 ] || { cat bom.rep; fail "the five bad lines belong in the repeat file"; }

# 3. A whole-number column of the program's own (a release unit): no number, or out of range.
cp "$EX"/release.cfg .
printf '!|ItemID|RevID|Name|Status|UnitStart|UnitEnd
NU-1|A|u1|Released|0|abc
NU-2|A|u2|Released|0|99999999999
' > units.txt
run_upload -i=units.txt -cfg=release.cfg
expect_rc 0
expect_in units.log "Value 'abc' of column 'UnitEnd' is not a whole number!"
expect_in units.log "Value '99999999999' of column 'UnitEnd' is out of range!"
echo PASS
