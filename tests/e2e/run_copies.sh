#!/usr/bin/env bash
# CSV and DELIM copies of the report rows (opened at the header by the
# header-time setup): every CSV line parses as CSV with the columns in place,
# also for texts with quotes and commas; the DELIM copy uses the separator.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1

cat > copies.txt <<'DATA'
LOG FILE FORMATS = CSV,DELIM
DELIM FORMAT SEP = |
!~ItemID~ItemType~Name
E2E-C1~NoSuchItemType~12" pipe, long
DATA

run_upload -i=copies.txt
expect_rc 0
[ -f copies_out.csv ] || fail "no CSV copy"
[ -f copies_out.txt ] || fail "no DELIM copy"
head -1 copies_out.csv | grep_all -qF '"Line","Action","Obj Type","Obj Name","Status","Notes","Error ID"' || fail "CSV heading"
python3 - copies_out.csv <<'PY' || fail "CSV copy does not parse"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='')))
assert len(rows[0]) == 12, rows[0]
data = [r for r in rows[1:] if r and r[0].startswith('(')]
assert data, rows
assert all(len(r) == 6 for r in data), data
errors = [r for r in rows[1:] if len(r) > 6 and r[6].startswith('ERROR')]
assert errors, rows
PY
head -1 copies_out.txt | grep_all -qF 'Line|Action|Obj Type|Obj Name|Status|Notes' || fail "DELIM heading"
echo PASS
