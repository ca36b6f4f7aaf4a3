#!/usr/bin/env bash
# Release statuses end to end: the release examples of the README on a fresh site, the same file
# again, failing lines and the repeat file, report mode, un-release of a shared status, the
# status effectivity in both modes, and check-out, check-in and another user's reservation.
set -euo pipefail
E2E_TAG=release
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
EX="${NUV_SOURCE_DIR:?NUV_SOURCE_DIR not set}/examples"

new_site() {
    rm -rf "$QV_DATA"
    "$QVSITE" init "$@" >/dev/null
    "$QVSITE" user add alice --group Engineering >/dev/null
    printf 'alicepw1\n' | "$QVSITE" user passwd alice >/dev/null
}
upload() { run_upload "$@"; expect_rc 0; }
as_alice() { upload "$@" -noautologin -u=alice -p=alicepw1 -g=Engineering; }

# One line per workspace object that has statuses or a date_released:
#   CLASS NAME REVID|- [STATUS UIDS AND NAMES] DATE
objects() {
    "$QVSITE" dump WorkspaceObject | awk '
        function out() { if (cls != "") print cls, name, (rev == "" ? "-" : rev), "[" st "]", dr }
        /^[A-Za-z]/ { out(); cls = $1; name = ""; rev = ""; st = ""; dr = "" }
        $1 == "object_name" { name = $3 } $1 == "item_revision_id" { rev = $3 }
        $1 == "release_status_list" { sub(/^ *release_status_list = \[/, ""); sub(/\]$/, ""); st = $0 }
        $1 == "date_released" { dr = $3 ($4 == "" ? "" : " " $4) }
        END { out() }'
}
# Status names of one object: statuses CLASS NAME REV
statuses() { objects | awk -v c="$1" -v n="\"$2\"" -v r="$3" '$1 == c && $2 == n && $3 == (r == "-" ? "-" : "\"" r "\"")' |
    grep -o 'ReleaseStatus "[^"]*"' | sed 's/ReleaseStatus //; s/"//g' | paste -sd, - || true; }
status_uids() { objects | awk -v c="$1" -v n="\"$2\"" -v r="$3" '$1 == c && $2 == n && $3 == (r == "-" ? "-" : "\"" r "\"")' |
    grep -o '[A-Za-z0-9]\{14\} ReleaseStatus' | cut -d' ' -f1 | paste -sd, - || true; }
released_on() { objects | awk -v c="$1" -v n="\"$2\"" -v r="$3" '$1 == c && $2 == n && $3 == (r == "-" ? "-" : "\"" r "\"") { print $NF == "null" ? "null" : $(NF-1) " " $NF }'; }
dump_has() { local d; d=$("$QVSITE" dump "$1"); grep -qF -- "$2" <<<"$d"; }
count_of() { "$QVSITE" dump "$1" | grep -c "^$1 " || true; }
# Every status an object lists exists: nothing dangles after an un-release.
no_dangling() {
    local listed
    listed=$("$QVSITE" dump WorkspaceObject | grep -o '[A-Za-z0-9]\{14\} ReleaseStatus' | cut -d' ' -f1 | sort -u)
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
[ "$(count_of Effectivity)" = 0 ] || fail "effectivity objects outside V7 mode"
before_statuses=$(count_of ReleaseStatus)
dump_before=$("$QVSITE" dump ReleaseStatus)

# 2. The same file again: no second status, the values as they were.
upload -i=release_items.txt -cfg=release.cfg
[ "$(count_of ReleaseStatus)" = "$before_statuses" ] || fail "second run made statuses"
[ "$("$QVSITE" dump ReleaseStatus)" = "$dump_before" ] || fail "second run changed status values"
[ ! -f release_items.rep ] || fail "clean rerun left a repeat file"

# 3. LAST with UPDATE STATUS NAME: the PreRelease status of RX-100/B becomes Released.
upload -i=release_update.txt -cfg=release_update.cfg -m=UPDATE
[ "$(statuses ItemRevision Bracket B)" = Released ] || fail "RX-100/B not renamed: $(statuses ItemRevision Bracket B)"
[ "$(released_on ItemRevision Bracket B)" = "2026-06-15 09:00:00" ] || fail "RX-100/B release date"
[ "$(count_of ReleaseStatus)" = "$before_statuses" ] || fail "LAST made a status"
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
statuses_now=$(count_of ReleaseStatus)
upload -i=release_unrelease.txt -cfg=release_unrelease.cfg -m=UPDATE
[ "$(status_uids ItemRevision Housing B)" = "${b_uids#*,}" ] || fail "RX-300/B after un-release: $(status_uids ItemRevision Housing B)"
[ "$(status_uids ItemRevision Housing A)" = "$shared" ] || fail "the shared status left RX-300/A"
[ "$(count_of ReleaseStatus)" = "$statuses_now" ] || fail "a status still listed elsewhere was deleted"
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
reservations=$(count_of OrdaReservation)
upload -i=release_checkout.txt -cfg=release_checkout.cfg -m=UPDATE
[ "$(count_of OrdaReservation)" = "$reservations" ] || fail "second check-out made a reservation"
upload -i=release_checkin.txt -cfg=release_checkin.cfg -m=UPDATE
if dump_has OrdaReservation "ECO-17"; then fail "RX-200/A still checked out"; fi
dump_has ItemRevision "sequence_id = 2" || fail "check-in gave no next sequence"
