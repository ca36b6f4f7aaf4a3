#!/usr/bin/env bash
# Report mode: every create and update switch is off, the banner names the report file, the
# settings report shows the switches OFF, and the site's database is left as it was.
source "$(dirname "$0")/e2e_common.bash"
make_site
dump RUX_object > before.txt

cat > report.cfg <<'CFG'
CREATE ITEMS = ON
UPDATE ITEMS = ON
UPDATE REVS = ON
RELEASE ITEM = ON
UPDATE CICO = CHECK IN
CFG
cat > data.txt <<'DATA'
!~ItemID~Name~RevID
E2E-R01~Report item~A
DATA

run_upload -i=data.txt -cfg=report.cfg -report_file=report.out
expect_rc 0
expect_in out.txt "*** Running in Report Mode.  Report file = 'report.out'"
expect_in out.txt "*** All CREATE and UPDATE options have been turned OFF!!"
expect_in data.log "*** Running in Report Mode.  Report file = 'report.out'"
for row in "CREATE ITEMS" "CREATE REVS" "UPDATE ITEMS" "UPDATE REVS" "RELEASE ITEM" "CREATE STATUS"; do
    grep -qE "^     $row +=  \[OFF\]$" data.log || fail "$row not OFF in the settings report"
done
grep -qE "^     UPDATE CICO \(CHECK IN\|CHECK OUT\|CANCEL CHECK OUT\|OFF\) +=  \[CHECK IN\]$" data.log ||
    fail "UPDATE CICO text not kept"
[ -e report.out ] || fail "report file not created"

dump RUX_object > after.txt
diff -u before.txt after.txt || fail "report mode changed the database"

# Lines without an ItemID: the report shows the ids that a real run then gives them, in turn,
# and leaves the id counter as it was.
printf '%s\n' 'AUTO GENERATE ITEM ID = ON' 'CREATE ITEMS = ON' 'CREATE REVS = ON' > auto.cfg
printf '%s\n' '!~ItemID~Name~RevID' '~First auto~A' '~Second auto~A' '~Third auto~A' > auto.txt
shown_ids() { grep -o 'AUTO: [0-9A-Za-z-]*' auto.log | paste -sd, -; }
run_upload -i=auto.txt -cfg=auto.cfg -report_file=auto.rpt
expect_rc 0
dump RUX_object > after.txt
diff -u before.txt after.txt || fail "a report run with automatic ids changed the database"
reported="$(shown_ids)"
[ "$reported" = "AUTO: 000001,AUTO: 000002,AUTO: 000003" ] || fail "the report shows [$reported]"
run_upload -i=auto.txt -cfg=auto.cfg
expect_rc 0
[ "$(shown_ids)" = "$reported" ] || fail "the real run gave [$(shown_ids)], the report showed [$reported]"
[ "$(count_class Item)" = 3 ] || fail "expected three items from the real run"
echo PASS
