#!/usr/bin/env bash
# Item modes end to end: a create run, the same file again, an update run, failing lines with the
# repeat file and its corrected rerun, report mode, revise and save-as, and an id change.
E2E_TAG=items
source "$(dirname "$0")/e2e_common.bash"
"$BIN/qvsite" init >/dev/null

item_attr() { dump Item | awk -v id="\"$1\"" -v a="$2" '
    /^Item /{if (m) print v; m=0; v=""} $1=="item_id" && $3==id {m=1} $1==a {v=$3}
    END {if (m) print v}'; }

cat > items.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
UPDATE ITEMS = ON
UPDATE REVS = ON
VIEW TYPE = view
CFG

# 1. Create run: two items, the second with two revisions; a repeated line is the same as the line
#    before, which spares its lookups only: under the update options it writes its values again.
cat > items.txt <<'DATA'
!|ItemID|RevID|Name|Desc
A100|A|Bracket|A bracket
A101|A|Plate|A plate
A101|B|Plate|Second revision
A101|B|Plate|Second revision
DATA
run_upload -i=items.txt -cfg=items.cfg
expect_in items.log "ITEM CREATED"
expect_in items.log "REV CREATED"
expect_in items.log "SAME AS PREVIOUS Item and Rev"
expect_in items.log "Items            CREATED          - Successfully: [2], 	Failed: [0], Errors: [0]"
expect_in items.log "Revs             CREATED          - Successfully: [1], 	Failed: [0], Errors: [0]"
[ "$(count_class Item)" = 2 ] || fail "expected 2 items, got $(count_class Item)"
[ "$(count_class ItemRevision)" = 3 ] || fail "expected 3 revisions, got $(count_class ItemRevision)"
dump_has Form '"A101/B"' || fail "no revision master form A101/B"
[ ! -f items.rep ] || fail "repeat file left after a clean run"

# 2. The same file again: everything found and updated, nothing created twice; the line of A101's
#    second revision updates the item as the line of its first does (the line before spares the
#    item's lookup only), and so does the repeated line.
run_upload -i=items.txt -cfg=items.cfg
expect_in items.log "ITEM FOUND"
expect_in items.log "Items            CREATED          - Successfully: [0]"
expect_in items.log "Items            UPDATED          - Successfully: [4]"
[ "$(count_class Item)" = 2 ] || fail "same file again duplicated items"
[ "$(count_class ItemRevision)" = 3 ] || fail "same file again duplicated revisions"

# 3. Update run: a new name reaches the existing item.
cat > update.txt <<'DATA'
!|ItemID|RevID|Name|Desc
A100|A|Big bracket|A bigger bracket
DATA
run_upload -i=update.txt -cfg=items.cfg -m=UPDATE
expect_in update.log "ITEM UPDATED"
[ "$(item_attr A100 object_name)" = '"Big' ] || fail "name not updated: $(item_attr A100 object_name)"

# 4. Failing lines: an unknown item type fails; the repeat file holds exactly the failed lines,
#    and the corrected repeat file finishes the job.
cat > fail.txt <<'DATA'
!|ItemID|RevID|ItemType|Name
B200|A|Item|Good one
B201|A|NoSuchType|Bad one
B202|A|Item|Good two
B203|A|AlsoMissing|Bad two
DATA
run_upload -i=fail.txt -cfg=items.cfg
expect_in fail.log "Invalid Item Type [NoSuchType]!"
[ -f fail.rep ] || fail "no repeat file"
[ "$(grep -vc '^!' fail.rep)" = 2 ] || { cat fail.rep; fail "repeat file should hold the two failed lines"; }
expect_in fail.rep "B201|A|NoSuchType|Bad one"
expect_in fail.rep "B203|A|AlsoMissing|Bad two"
expect_not_in fail.rep "B200"
sed -i 's/NoSuchType/Item/; s/AlsoMissing/Item/' fail.rep
cp fail.rep fixed.txt
run_upload -i=fixed.txt -cfg=items.cfg
expect_in fixed.log "Items            CREATED          - Successfully: [2], 	Failed: [0], Errors: [0]"
[ "$(count_class Item)" = 6 ] || fail "expected 6 items after the corrected rerun, got $(count_class Item)"

# 5. Report mode changes nothing.
cat > report.txt <<'DATA'
!|ItemID|RevID|Name
C300|A|Not to be made
A100|A|Not to be renamed
DATA
run_upload -i=report.txt -cfg=items.cfg -report_file=report_out.txt
[ "$(count_class Item)" = 6 ] || fail "report mode created an item"
[ "$(item_attr A100 object_name)" = '"Big' ] || fail "report mode changed a name"

# 6. A user without write access is refused: the item keeps its name.
add_user alice Engineering alice-pass-1
cat > denied.txt <<'DATA'
!|ItemID|RevID|Name
A100|A|Renamed by alice
DATA
printf 'CREATE ITEMS = OFF\nCREATE REVS = OFF\nUPDATE ITEMS = ON\nUPDATE REVS = ON\nVIEW TYPE = view\n' > denied.cfg
run_upload -i=denied.txt -cfg=denied.cfg -u=alice -p=alice-pass-1 -noautologin
expect_in denied.log "ITEM ACCESS DENIED"
expect_in denied.log "REV ACCESS DENIED"
[ "$(item_attr A100 object_name)" = '"Big' ] || fail "a user without write access changed the name"
[ -f denied.rep ] || fail "the refused line is not in the repeat file"

# 7. An item owned by another site is refused and reported; it keeps its name.
REMOTE_SITE="$(sed -n '/"remote_sites"/,/]/p' "${NUV_SOURCE_DIR:?}/platform/site/builtin.json" \
    | sed -n 's/.*"name": *"\([^"]*\)".*/\1/p' | sed -n 1p)"
[ -n "$REMOTE_SITE" ] || fail "the built-in site has no remote site"
UID_A101="$(dump Item | awk '/^Item /{u=$2} $1=="item_id" && $3=="\"A101\"" {print u}')"
"$BIN/qvsite" set-site "$UID_A101" "$REMOTE_SITE" >/dev/null
cat > remote.txt <<'DATA'
!|ItemID|RevID|Name
A101|A|Renamed here
DATA
run_upload -i=remote.txt -cfg=items.cfg
expect_in remote.log "ITEM ACCESS DENIED"
expect_in remote.log "ITEM OWNING SITE = '$REMOTE_SITE'"
[ "$(item_attr A101 object_name)" = '"Plate"' ] || fail "a remote-owned item was changed: $(item_attr A101 object_name)"
[ -f remote.rep ] || fail "the refused line is not in the repeat file"

# 8. A revision named by its tag: its row is named after the revision, type and "item / rev", also
#    when the tag column alone found it.
UID_B200_A="$(block_of ItemRevision "Good one" | awk 'NR == 1 {print $2}')"
[ -n "$UID_B200_A" ] || fail "no revision named 'Good one'"
printf '!|RevID.TAG|Name\n%s|By tag\n' "$UID_B200_A" > bytag.txt
run_upload -i=bytag.txt -cfg=items.cfg
expect_rc 0
grep -qE '^ +\[0002\] +ItemRevision +B200 / A +REV UPDATED' bytag.log || { cat bytag.log; fail "the revision row is not named after the revision"; }

# 9. A date column read by a DATE FORMAT without the day is the first of its month, of January
#    (year 0) when the format names no month or year, a time alone too: the date is written, never
#    taken for no date and left as the creation's own.
#    label | DATE FORMAT | value | the item's creation date
while IFS='|' read -r label format value stored; do
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nDATE FORMAT = %s\n' "$format" > "$label.cfg"
    printf '!|ItemID|RevID|CreateDate\nCD-%s|A|%s\n' "$label" "$value" > "$label.txt"
    run_upload -i="$label.txt" -cfg="$label.cfg"
    expect_rc 0
    [ "$(attr_of Item "CD-$label" creation_date item_id)" = "$stored" ] ||
        { cat "$label.log" >&2; fail "$label: created $(attr_of Item "CD-$label" creation_date item_id), not $stored"; }
done <<'CASES'
month_name_jan|%b|Jan|0000-01-01 00:00:00
month_name_feb|%b|Feb|0000-02-01 00:00:00
month_jan|%m|01|0000-01-01 00:00:00
time|%H:%M|10:30|0000-01-01 10:30:00
CASES

echo "PASS"
