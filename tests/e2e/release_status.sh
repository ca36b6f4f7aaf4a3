#!/usr/bin/env bash
# Release statuses end to end: the release examples of the README on a fresh site, the same file
# again, failing lines and the repeat file, report mode, un-release of a shared status, the
# status effectivity in both modes, and check-out, check-in and another user's reservation.
set -euo pipefail
E2E_TAG=release
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"

new_site() {
    rm -rf "$QV_DATA"
    make_site "$@"
    add_user alice Engineering alicepw1
}
upload() { run_upload "$@"; expect_rc 0; }
as_alice() { upload "$@" -noautologin -u=alice -p=alicepw1 -g=Engineering; }

# One line per workspace object that has statuses or a date_released:
#   CLASS NAME REVID|- [STATUS UIDS AND NAMES] DATE
objects() {
    dump WorkspaceObject | awk '
        function out() { if (cls != "") print cls, name, (rev == "" ? "-" : rev), "[" st "]", dr }
        /^[A-Za-z]/ { out(); cls = $1; name = ""; rev = ""; st = ""; dr = "" }
        $1 == "object_name" { name = $3 } $1 == "item_revision_id" { rev = $3 }
        $1 == "release_status_list" { sub(/^ *release_status_list = \[/, ""); sub(/\]$/, ""); st = $0 }
        $1 == "date_released" { dr = $3 ($4 == "" ? "" : " " $4) }
        END { out() }'
}
# The line of one object: row_of CLASS NAME REV (- for none); an object that is not on the site
# fails the test rather than reading as one without statuses.
row_of() {
    local r
    r=$(objects | awk -v c="$1" -v n="\"$2\"" -v r="$3" '$1 == c && $2 == n && $3 == (r == "-" ? "-" : "\"" r "\"")')
    [ -n "$r" ] || fail "no $1 '$2' revision '$3' on the site"
    printf '%s\n' "$r"
}
# Status names of one object: statuses CLASS NAME REV
statuses() { row_of "$@" | joined_matches 'ReleaseStatus "[^"]*"' | sed 's/ReleaseStatus //g; s/"//g'; }
status_uids() { row_of "$@" | joined_matches '[A-Za-z0-9]\{14\} ReleaseStatus' | sed 's/ ReleaseStatus//g'; }
released_on() { row_of "$@" | awk '{ print $NF == "null" ? "null" : $(NF-1) " " $NF }'; }
# Every status an object lists exists: nothing dangles after an un-release.
no_dangling() {
    local listed
    listed=$(dump WorkspaceObject | grep -o '[A-Za-z0-9]\{14\} ReleaseStatus' | cut -d' ' -f1 | sort -u)
    for uid in $listed; do "$QVSITE" dump --uid "$uid" >/dev/null 2>&1 || fail "status $uid listed but gone"; done
}

new_site
cp "$EX"/release* .

# 1. The README's release example, step by step.
upload -i=release_items.txt -cfg=release.cfg
expect_in release_items.log "REV CREATED               - Rev [PreRelease]"
[ "$(statuses ItemRevision Bracket A)" = Released ] || fail "RX-100/A: $(statuses ItemRevision Bracket A)"
[ "$(statuses ItemRevision Bracket B)" = PreRelease ] || fail "RX-100/B: $(statuses ItemRevision Bracket B)"
[ "$(released_on ItemRevision Bracket A)" = "2026-03-01 09:00:00" ] || fail "release date of RX-100/A"
dump_has ReleaseStatus "end_date = 2026-12-31 00:00:00" || fail "legacy effectivity end date not written"
[ "$(count_class Effectivity)" = 0 ] || fail "effectivity objects outside V7 mode"
before_statuses=$(count_class ReleaseStatus)
dump_before=$(dump ReleaseStatus)

# 2. The same file again: no second status, the values as they were.
upload -i=release_items.txt -cfg=release.cfg
[ "$(count_class ReleaseStatus)" = "$before_statuses" ] || fail "second run made statuses"
[ "$(dump ReleaseStatus)" = "$dump_before" ] || fail "second run changed status values"
[ ! -f release_items.rep ] || fail "clean rerun left a repeat file"

# 3. LAST with UPDATE STATUS NAME: the PreRelease status of RX-100/B becomes Released.
upload -i=release_update.txt -cfg=release_update.cfg -m=UPDATE
[ "$(statuses ItemRevision Bracket B)" = Released ] || fail "RX-100/B not renamed: $(statuses ItemRevision Bracket B)"
[ "$(released_on ItemRevision Bracket B)" = "2026-06-15 09:00:00" ] || fail "RX-100/B release date"
[ "$(count_class ReleaseStatus)" = "$before_statuses" ] || fail "LAST made a status"
# Again: the latest status is no longer PreRelease; a warning, nothing changes, no repeat line.
upload -i=release_update.txt -cfg=release_update.cfg -m=UPDATE
expect_in release_update.log "The latest status is not 'PreRelease'"
[ ! -f release_update.rep ] || fail "a name test that finds nothing is no error"

# 4. USE PARENT STATUS: the item and its revisions share one status; B adds its own behind it.
upload -i=release_parent.txt -cfg=release_parent.cfg
shared=$(status_uids Item Housing -)
[ -n "$shared" ] || fail "RX-300 not released"
[ "$(status_uids ItemRevision Housing A)" = "$shared" ] || fail "RX-300/A does not share the item's status"
b_uids=$(status_uids ItemRevision Housing B)
[ "${b_uids%%,*}" = "$shared" ] && [ "${b_uids#*,}" != "$b_uids" ] || fail "RX-300/B: $b_uids"

# 5. UNRELEASE KEEP LAST on B: the shared status leaves B but stays the others'; B keeps its own.
statuses_now=$(count_class ReleaseStatus)
upload -i=release_unrelease.txt -cfg=release_unrelease.cfg -m=UPDATE
[ "$(status_uids ItemRevision Housing B)" = "${b_uids#*,}" ] || fail "RX-300/B after un-release: $(status_uids ItemRevision Housing B)"
[ "$(status_uids ItemRevision Housing A)" = "$shared" ] || fail "the shared status left RX-300/A"
[ "$(count_class ReleaseStatus)" = "$statuses_now" ] || fail "a status still listed elsewhere was deleted"
no_dangling
#    Without KEEP LAST on A: its only status goes, the item keeps it, the release date is cleared.
sed 's/^UNRELEASE KEEP LAST = ON/UNRELEASE KEEP LAST = OFF/' release_unrelease.cfg > unrelease_all.cfg
printf '!|ItemID|RevID|Status\nRX-300|A|UNRELEASE\n' > unrelease_all.txt
upload -i=unrelease_all.txt -cfg=unrelease_all.cfg -m=UPDATE
[ -z "$(status_uids ItemRevision Housing A)" ] || fail "RX-300/A kept a status"
[ "$(released_on ItemRevision Housing A)" = null ] || fail "RX-300/A release date not cleared"
[ "$(status_uids Item Housing -)" = "$shared" ] || fail "the item lost its status"
no_dangling

# 6. Check-out and check-in of a revision; the rerun of the check-out makes no second reservation.
upload -i=release_checkout.txt -cfg=release_checkout.cfg -m=UPDATE
dump_has OrdaReservation 'change_id = "ECO-17"' || fail "no reservation for RX-200/A"
reservations=$(count_class OrdaReservation)
upload -i=release_checkout.txt -cfg=release_checkout.cfg -m=UPDATE
[ "$(count_class OrdaReservation)" = "$reservations" ] || fail "second check-out made a reservation"
upload -i=release_checkin.txt -cfg=release_checkin.cfg -m=UPDATE
if dump_has OrdaReservation "ECO-17"; then fail "RX-200/A still checked out"; fi
dump_has ItemRevision "sequence_id = 2" || fail "check-in gave no next sequence"

# 7. Failing lines: an over-long status name and an end item that finds nothing are refused with
#    row errors; exactly those lines go to the repeat file, the good line is released.
cat > fail.cfg <<'CFG'
UPDATE REVS = ON
VIEW TYPE = view
CFG
cat > fail.txt <<'DATA'
!|ItemID|RevID|Status|EffEndItem
RX-200|A|AStatusNameThatIsLongerThan32Chars|
RX-100|B|Released|NO-SUCH-ITEM
RX-100|A|Released|
DATA
statuses_now=$(count_class ReleaseStatus)
upload -i=fail.txt -cfg=fail.cfg -m=UPDATE
expect_in fail.log "Status 'AStatusNameThatIsLongerThan32Chars' is longer than 32 characters!"
expect_in fail.log "End Item 'NO-SUCH-ITEM' not found!"
[ "$(grep -v '^!' fail.rep)" = "$(sed -n '2,3p' fail.txt)" ] || { cat fail.rep; fail "repeat file should hold lines 2 and 3"; }
[ "$(count_class ReleaseStatus)" = "$statuses_now" ] || fail "a refused line made a status"
#    An UPDATE STATUS value that is not one of its words (here in lower case) changes nothing.
printf 'UPDATE REVS = ON\nUPDATE STATUS = Last\nVIEW TYPE = view\n' > word.cfg
printf '!|ItemID|RevID|Status\nRX-100|A|Obsolete\n' > word.txt
before=$(dump ReleaseStatus)
upload -i=word.txt -cfg=word.cfg -m=UPDATE
expect_in word.log "Unknown UPDATE STATUS option 'Last'"
expect_in word.rep "RX-100|A|Obsolete"
[ "$(dump ReleaseStatus)" = "$before" ] || fail "an unknown UPDATE STATUS word changed a status"

# 8. Report mode changes no status, release date or reservation.
printf 'UPDATE REVS = ON\nCREATE CICO = ON\nVIEW TYPE = view\n' > report.cfg
printf '!|ItemID|RevID|Status|ReleaseDate\nRX-100|A|Obsolete|05-May-2026 10:00\nRX-300|A|UNRELEASE|\n' > report.txt
before=$(dump WorkspaceObject; dump ReleaseStatus; dump OrdaReservation)
upload -i=report.txt -cfg=report.cfg -m=UPDATE -report_file=report_out.txt
after=$(dump WorkspaceObject; dump ReleaseStatus; dump OrdaReservation)
[ "$after" = "$before" ] || { diff <(echo "$before") <(echo "$after") | sed -n 1,10p; fail "report mode changed the site"; }

# 9. Check-in/check-out decisions on one revision, one small run each:
#    options | reservations afterwards | the note the verbose row ends with (or -)
printf '!|ItemID|RevID\nRX-301|A\n' > cico.txt
reservations_of_cover() { dump_lines OrdaReservation 'ItemRevision "Cover"'; }
while IFS='|' read -r options want word; do
    printf 'UPDATE REVS = ON\nVERBOSE OUTPUT = ON\nVIEW TYPE = view\n%b\n' "$options" > cico.cfg
    upload -i=cico.txt -cfg=cico.cfg -m=UPDATE
    [ "$(reservations_of_cover)" = "$want" ] || fail "options '$options': $(reservations_of_cover) reservations, expected $want"
    [ "$word" = - ] || expect_in cico.log "$word"
done <<'TABLE'
UPDATE CICO = OFF|0|-
UPDATE CICO = CHECK OUT|0|-
CREATE CICO = ON|1|, CHECKED-OUT
CREATE CICO = ON\nUPDATE CICO = OFF|1|, ALREADY CHECKED-OUT
UPDATE CICO = CANCEL CHECK OUT|1|-
UPDATE CICO = CHECK|1|-
UPDATE CICO = CHECK IN|0|, CHECKED-IN
TABLE

# 10. Another user's reservation: alice checks her revision out; the administrator cannot lock it
#     for his line, which goes to the repeat file, until the bypass is on: then it is checked in.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE REVS = ON\nCREATE CICO = ON\nVIEW TYPE = view\n' > alice.cfg
printf '!|ItemID|RevID|Name\nRX-400|A|Alice part\n' > alice.txt
as_alice -i=alice.txt -cfg=alice.cfg
dump_has OrdaReservation 'ItemRevision "Alice part"' || fail "alice's check-out missing"
printf 'UPDATE REVS = ON\nUPDATE CICO = CHECK IN\nVIEW TYPE = view\n' > admin.cfg
printf '!|ItemID|RevID\nRX-400|A\n' > admin.txt
upload -i=admin.txt -cfg=admin.cfg -m=UPDATE
expect_in admin.log "is checked out by another user"
expect_in admin.rep "RX-400|A"
dump_has OrdaReservation 'ItemRevision "Alice part"' || fail "another user's reservation was ended"
printf 'SET BYPASS = ON\n' >> admin.cfg
rm -f admin.rep
upload -i=admin.txt -cfg=admin.cfg -m=UPDATE
expect_not_in admin.log "checked out by another user"
if dump_has OrdaReservation 'ItemRevision "Alice part"'; then fail "the bypass did not check alice's revision in"; fi

# 11. Status effectivity in V7 mode: effectivity objects, the legacy fields left empty; the same
#     file again replaces them; NUV_UPLOAD_SAVE_PRE_V7_EFF set (even empty) writes the legacy fields.
printf '{"site": {"effectivity_mode_v7": true}}\n' > v7.json
new_site --site-file v7.json
upload -i=release_items.txt -cfg=release.cfg
effs=$(count_class Effectivity)
[ "$effs" -gt 0 ] && [ "$effs" = "$(count_class ReleaseStatus)" ] || fail "V7: $effs effectivities for $(count_class ReleaseStatus) statuses"
if dump_has ReleaseStatus "end_date = 2026-12-31"; then fail "V7: legacy end date written"; fi
dump_has Effectivity "2026-12-31" || fail "V7: the end date is not in an effectivity"
upload -i=release_items.txt -cfg=release.cfg
[ "$(count_class Effectivity)" = "$effs" ] || fail "V7: the same file again left $(count_class Effectivity) effectivities"
new_site --site-file v7.json
NUV_UPLOAD_SAVE_PRE_V7_EFF= upload -i=release_items.txt -cfg=release.cfg
[ "$(count_class Effectivity)" = 0 ] || fail "NUV_UPLOAD_SAVE_PRE_V7_EFF: effectivity objects made"
dump_has ReleaseStatus "end_date = 2026-12-31 00:00:00" || fail "NUV_UPLOAD_SAVE_PRE_V7_EFF: legacy fields not written"

# 12. Repeated lines (ALLOW REPEAT ITEM AND REV LINES) after lines that made their item with its
#     revision: each repeated line's row is named after its own revision, not after one that an
#     earlier line's revision search found (R-1/C), and its release reaches that revision.
new_site
cp "$EX/release.cfg" repeat.cfg
echo "ALLOW REPEAT ITEM AND REV LINES = ON" >> repeat.cfg
cat > repeat.txt <<'DATA'
!|ItemID|RevID|Name|Status
R-1|A|Bracket|Released
R-1|A|Bracket|Released
R-1|C|Bracket|Released
R-2|B|Plate|Released
R-2|B|Plate|Released
DATA
upload -i=repeat.txt -cfg=repeat.cfg
expect_in repeat.log "SAME ITEM AND REV"
names=$(awk '/REV UPDATED/ { n = $0; sub(/^.*ItemRevision +/, "", n); sub(/ +REV UPDATED.*$/, "", n); print n }' repeat.log | paste -sd, -)
[ "$names" = "R-1 / A,R-2 / B" ] || { cat repeat.log; fail "repeated lines' revision rows: '$names'"; }
[ "$(statuses ItemRevision Plate B)" = Released ] || fail "R-2/B: $(statuses ItemRevision Plate B)"
echo "release_status: all scenarios passed"
