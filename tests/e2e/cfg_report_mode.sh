#!/usr/bin/env bash
# Report mode: every create and update switch is off, the banner names the report file, the
# settings report shows the switches OFF, and the site's database is left as it was.
source "$(dirname "$0")/e2e_common.bash"
make_site
"$QVSITE" dump RUX_object > before.txt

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

"$QVSITE" dump RUX_object > after.txt
diff -u before.txt after.txt || fail "report mode changed the database"
echo PASS
