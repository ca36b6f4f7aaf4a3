#!/usr/bin/env bash
# Item modes end to end: automatic item ids with the new item ids log, revise and save-as from the
# NewItemID and NewRevID columns, an item id change with renaming, and a run killed part-way then
# run again (every item exactly once, each with its revision).
E2E_TAG=copies
source "$(dirname "$0")/e2e_common.bash"
"$BIN/qvsite" init >/dev/null

has_id() { dump_has Item "item_id = \"$1\""; }

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\nVIEW TYPE = view\n' > base.cfg

# 1. Automatic ids: lines without an ItemID get one, logged with their mapping value.
cp base.cfg auto.cfg
echo "AUTO GENERATE ITEM ID = ON" >> auto.cfg
cat > auto.txt <<'DATA'
!|ItemID|RevID|Name|AutoItemIDMapping
|A|First auto|row1
|A|Second auto|row2
DATA
run_upload -i=auto.txt -cfg=auto.cfg
expect_in auto.log "AUTO: "
[ -f auto_new_ids.log ] || fail "no new item ids log"
[ "$(grep -c '|row[12]$' auto_new_ids.log)" = 2 ] || { cat auto_new_ids.log; fail "new ids log lines"; }
[ "$(count_class Item)" = 2 ] || fail "expected 2 automatic items"

# 2. Revise: CREATE REVS with a NewRevID column makes revision B from A.
cat > seed.txt <<'DATA'
!|ItemID|RevID|Name
R100|A|Base item
DATA
run_upload -i=seed.txt -cfg=base.cfg
printf 'CREATE REVS = ON\nUPDATE REVS = ON\nVIEW TYPE = view\n' > revise.cfg
cat > revise.txt <<'DATA'
!|ItemID|RevID|NewRevID
R100|A|B
DATA
run_upload -i=revise.txt -cfg=revise.cfg
expect_in revise.log "New Rev [B]"
dump_has ItemRevision 'item_revision_id = "B"' || fail "revision B not made"

# 3. Save As: CREATE ITEMS with a NewItemID column copies the item to a new id.
printf 'CREATE ITEMS = ON\nUPDATE ITEMS = ON\nVIEW TYPE = view\n' > saveas.cfg
cat > saveas.txt <<'DATA'
!|ItemID|RevID|NewItemID|NewRevID
R100|A|S100|A
DATA
run_upload -i=saveas.txt -cfg=saveas.cfg
expect_in saveas.log "New Item [S100/A]"
has_id S100 || fail "save-as item S100 not made"

# 4. Id change: UPDATE ITEMS without CREATE ITEMS renames the item and what carries its id.
printf 'CREATE ITEMS = OFF\nCREATE REVS = OFF\nUPDATE ITEMS = ON\nUPDATE REVS = ON\nVIEW TYPE = view\n' > idchg.cfg
cat > idchg.txt <<'DATA'
!|ItemID|RevID|NewItemID
S100|A|S200
DATA
run_upload -i=idchg.txt -cfg=idchg.cfg
expect_in idchg.log "ID -> [S200]"
has_id S200 || fail "item id not changed"
dump_has Form '"S200"' || fail "item master form not renamed"

# 5. A run killed part-way and run again leaves every item exactly once, each with its revision.
{ echo '!|ItemID|RevID|Name'; for i in $(seq 1 3000); do echo "K$i|A|Killed run $i"; done; } > kill.txt
KILL_ROWS=300
kill_rounds 1 8 : kill.log -i=kill.txt -cfg=base.cfg
run_upload -i=kill.txt -cfg=base.cfg
items=$(dump Item | grep -c 'item_id = "K')
revs=$(dump ItemRevision | grep -c 'object_name = "Killed run')
[ "$items" = 3000 ] || fail "expected 3000 K items after the rerun, got $items"
[ "$revs" = 3000 ] || fail "expected 3000 K revisions after the rerun, got $revs"

echo "PASS"
